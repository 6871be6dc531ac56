// The texts of a list of flat records in one string, so that a long answer crosses into the
// module once instead of once a field: the values at `keys` of each item in turn, each
// followed by "\0". Answers null unless every item is a plain object whose own enumerable
// `keys` all hold texts without "\0"; the module then reads the answer field by field, which
// words what is wrong with it. The body of a function of no arguments.
"use strict";
const isOwnEnumerable = Object.prototype.propertyIsEnumerable;
return (items, keys) => {
  if (!Array.isArray(items)) return null;
  const texts = [];
  for (let at = 0; at < items.length; ++at) {
    const item = items[at];
    if (typeof item !== "object" || item === null || Array.isArray(item)) return null;
    for (const key of keys) {
      const text = item[key];
      if (typeof text !== "string" || text.includes("\0") || !isOwnEnumerable.call(item, key)) return null;
      texts.push(text, "\0");
    }
  }
  return texts.join("");
};
