// The two modules the OPL emulator asks for, as far as it uses them; the
// emulator's file follows unchanged.
var module = { exports: {} };
function require(name) {
  if (name === 'extend') return function (target, source) { return Object.assign(target, source); };
  if (name === 'util') {
    return {
      inherits: function (constructor, parent) {
        constructor.super_ = parent;
        Object.setPrototypeOf(constructor.prototype, parent.prototype);
      },
    };
  }
  throw new Error('no module ' + name);
}
