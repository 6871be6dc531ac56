// What C++ cannot do through embind without an exception crossing into it: calls, reads and
// writes that may throw, answered as {ok, value}; plus the page's callbacks and settled
// promises routed back into the module. The body of a function of (callback, settled, task).
"use strict";
const wrap = (run) => { try { return { ok: true, value: run() }; } catch (error) { return { ok: false, value: error }; } };
return {
  call: (target, method, args) => wrap(() => target[method](...args)),
  get: (target, name) => wrap(() => target[name]),
  set: (target, name, value) => wrap(() => { target[name] = value; }).ok,
  compile: (body) => wrap(() => new Function(body)()),
  callback: (index) => function (...args) { return callback(index, args); },
  whenSettled: (pending, id) => {
    Promise.resolve(pending).then((value) => settled(id, true, value), (error) => settled(id, false, error));
  },
  queue: (id) => queueMicrotask(() => task(id)),
  text: (value) => { try { return String(value); } catch (error) { return ""; } },
};
