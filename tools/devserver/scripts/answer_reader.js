// Takes the id of a kept answer, fetches it and answers {ok: result} or {error: text}.
onmessage = async ({ data: kept }) => {
  try {
    const response = await fetch("/__devserver/answer", { method: "POST", body: kept });
    if (!response.ok) throw `HTTP ${response.status}`;
    const answer = JSON.parse(await response.text());
    postMessage("error" in answer ? { error: answer.error } : { ok: answer.ok });
  } catch (failure) {
    postMessage({ error: `The devserver's answer could not be read (${failure})` });
  }
};
