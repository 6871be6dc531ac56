// How long the page's thread is held once a host answer is in the page: a chain of 0 ms
// timers notes each gap between its turns, and the part of a gap after the moment the
// host's answer was read is the time the page spent on it without a break. Over the
// devserver the bridge reads every reply with Response.text(); a large answer's reply is
// only where its pieces are kept, so the moment is that of the reply. Run as a script in the page
// (browser and window tests alike); then threadHeld.start() before sending and
// await threadHeld.stop() once drawing has finished, which answers the longest hold in ms
// (-1 if no answer came); threadHeld.holds lists the holds over 50 ms as [ms after the
// answer, length], for a failure's message. The window's bridge takes large answers in
// pieces, out of sight: threadHeld.start({ fromStart: true }) counts every hold from the
// start instead, the bridge's part included.
(() => {
  if (window.threadHeld) return;
  let answeredAt = Infinity;
  let longest = 0;
  let last = 0;
  let running = false;
  const noteAnswer = () => {
    if (running && answeredAt === Infinity) answeredAt = performance.now();
  };
  const text = Response.prototype.text;
  Response.prototype.text = function readAnswer() {
    return text.call(this).then((value) => {
      noteAnswer();
      return value;
    });
  };
  const holds = [];
  const beat = () => {
    const now = performance.now();
    if (now > answeredAt) {
      const held = now - Math.max(last, answeredAt);
      longest = Math.max(longest, held);
      if (held > 50) holds.push([Math.round(now - held - answeredAt), Math.round(held)]);
    }
    last = now;
    if (running) setTimeout(beat, 0);
  };
  window.threadHeld = {
    holds,
    start({ fromStart = false } = {}) {
      holds.length = 0;
      answeredAt = fromStart ? performance.now() : Infinity;
      longest = 0;
      last = performance.now();
      running = true;
      setTimeout(beat, 0);
    },
    // Answers after a last turn of the chain, so a hold still going on is counted.
    stop: () => new Promise((resolve) => setTimeout(() => {
      beat();
      running = false;
      resolve(answeredAt === Infinity ? -1 : longest);
    }, 0)),
  };
})();
