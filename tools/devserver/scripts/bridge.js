// window.tarnwickHost for the page in an ordinary browser, provided before any page code
// runs. Resolves with the result, rejects with the host's error text, exactly like the
// app's channel. An answer of two megabytes or more comes as {"kept": id}: a worker of its
// own fetches, decodes and parses it (kept_answers.h says why), as the app's bridge takes
// large answers apart from the page. The devserver puts the reader's path in place of the
// worker's name below.
(() => {
  const readApart = (kept) => new Promise((resolve, reject) => {
    const reader = new Worker("@ANSWER_READER@");
    const settle = (outcome, value) => {
      reader.terminate();
      outcome(value);
    };
    reader.onmessage = ({ data }) => ("error" in data ? settle(reject, data.error) : settle(resolve, data.ok));
    reader.onerror = (event) => {
      event.preventDefault();
      settle(reject, `The devserver's answer could not be read (${event.message || "its reader did not start"})`);
    };
    reader.postMessage(kept);
  });
  async function invoke(command, args, options) {
    const response = await fetch("/__devserver/invoke", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ command, args }),
    });
    if (!response.ok) throw `The devserver refused the call (HTTP ${response.status})`;
    const answer = await response.json();
    if ("kept" in answer) return readApart(answer.kept);
    if ("error" in answer) throw answer.error;
    return answer.ok;
  }
  Object.defineProperty(window, "tarnwickHost", { value: Object.freeze({ invoke }), enumerable: true });
})();
