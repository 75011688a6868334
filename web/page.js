// The page around the stand-in PC: the canvas that shows its screen, the
// keys it is given, its sound, and what it prints.  The program's own file
// (a viewer's pictures) lies in the page as base64 and is put where the
// program finds itself.  The page fetches nothing.
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d');
  var status = document.getElementById('status');
  var notice = document.getElementById('notice');
  var output = document.getElementById('output');
  var program = document.body.getAttribute('data-program');

  // KeyboardEvent.code -> the PC keyboard's make code (0x100: sent with E0).
  var KEYS = {
    Escape: 0x01, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F, BracketLeft: 0x1A,
    BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29,
    ShiftLeft: 0x2A, Backslash: 0x2B, Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36,
    NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39, CapsLock: 0x3A, NumLock: 0x45, ScrollLock: 0x46,
    Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C,
    Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
    NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58, NumpadEnter: 0x11C, ControlRight: 0x11D,
    NumpadDivide: 0x135, PrintScreen: 0x137, AltRight: 0x138, Home: 0x147, ArrowUp: 0x148, PageUp: 0x149,
    ArrowLeft: 0x14B, ArrowRight: 0x14D, End: 0x14F, ArrowDown: 0x150, PageDown: 0x151, Insert: 0x152,
    Delete: 0x153, Pause: 0x245,
  };
  function addRow(letters, first) {
    for (var i = 0; i < letters.length; i++) KEYS['Key' + letters[i]] = first + i;
  }
  addRow('QWERTYUIOP', 0x10);
  addRow('ASDFGHJKL', 0x1E);
  addRow('ZXCVBNM', 0x2C);
  for (var d = 1; d <= 10; d++) {
    KEYS['Digit' + (d % 10)] = 0x01 + d;
    KEYS['F' + d] = 0x3A + d;
  }

  var page = {
    keys: [],
    samples: 0,      // samples the sound has played
    peak: 0,         // the loudest of them, full scale 1
    ended: null,     // the program's exit status once it has ended
    shows: 0,        // pictures drawn on the canvas
    show: function (rgba, width, height, modeName) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      canvas.title = modeName;
      page.shows++;
    },
    notice: function (text) {
      notice.textContent = text;
      clearTimeout(page.noticeTimer);
      page.noticeTimer = setTimeout(function () { notice.textContent = ''; }, 3000);
    },
    fmWrite: function (timeMs, reg, value) {
      sound.registers[reg] = value;
      if (sound.node) sound.pending.push(timeMs, reg, value);
    },
    fmFlush: function () {
      if (!sound.node || !sound.pending.length) return;
      sound.node.port.postMessage({ writes: sound.pending });
      sound.pending = [];
    },
    fmVolume: function (percent, muted) {
      sound.volume = { percent: percent, muted: muted };
      if (sound.node) sound.node.port.postMessage({ volume: sound.volume });
    },
  };

  // Browsers start sound only after a click or a key: until then the
  // register writes only keep the chip's state, handed over at the start.
  var sound = { context: null, node: null, registers: new Uint8Array(256), pending: [],
                volume: { percent: 100, muted: false } };
  // What the page says of the sound: on, or held by the browser (a
  // browser without an audio output keeps the sound suspended).
  function showSoundState() {
    if (!sound.node) return;
    status.textContent = sound.context.state === 'running'
      ? 'Sound on: Ctrl+F8 turns it off and on, Ctrl+F9 and Ctrl+F10 set the volume.'
      : 'The browser holds the sound back (no audio output?); a click tries again.';
  }

  function startSound() {
    if (sound.context && sound.context.state === 'suspended') sound.context.resume();
    if (sound.context || !window.AudioWorkletNode) return;
    var audioContext;
    try {
      audioContext = new AudioContext({ sampleRate: 49716 });
    } catch (e) {
      audioContext = new AudioContext();
    }
    sound.context = audioContext;
    audioContext.onstatechange = showSoundState;
    var source = document.getElementById('opl-worklet').textContent;
    // A page opened from disk has no origin: a blob: URL would be refused
    // as another origin's, a data: URL is not.
    var url = 'data:text/javascript;charset=utf-8,' + encodeURIComponent(source);
    audioContext.audioWorklet.addModule(url).then(function () {
      var node = new AudioWorkletNode(audioContext, 'kelvor-opl', { outputChannelCount: [1] });
      node.port.onmessage = function (event) {
        page.samples = event.data.samples;
        page.peak = Math.max(page.peak, event.data.peak);
      };
      node.connect(audioContext.destination);
      node.port.postMessage({ registers: Array.from(sound.registers), volume: sound.volume });
      sound.node = node;
      showSoundState();
    }).catch(function (error) {
      status.textContent = 'No sound: ' + error;
    });
    audioContext.resume();
  }

  document.addEventListener('keydown', function (event) {
    startSound();
    var key = KEYS[event.code];
    if (key === undefined) return;
    event.preventDefault();
    var modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                    (event.getModifierState('CapsLock') ? 8 : 0) | (event.getModifierState('NumLock') ? 16 : 0);
    page.keys.push(key | (modifiers << 16));
  });
  document.addEventListener('click', startSound);

  function print(text) {
    output.hidden = false;
    output.textContent += text + '\n';
  }

  function bytesOfBase64(text) {
    var binary = atob(text.replace(/\s+/g, ''));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The program lies in the page compressed; the browser unpacks it.
  function instantiateProgram(imports, receive) {
    var packed = bytesOfBase64(document.getElementById('kelvor-wasm').textContent);
    var stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    new Response(stream).arrayBuffer().then(function (program) {
      return WebAssembly.instantiate(program, imports);
    }).then(function (result) {
      receive(result.instance, result.module);
    }).catch(function (error) {
      print('This browser cannot run the page: ' + error);
    });
    return {};
  }

  var container = document.getElementById('kelvor-container');
  window.Module = {
    instantiateWasm: instantiateProgram,
    kelvorPage: page,
    thisProgram: '/' + program,
    arguments: [],
    print: print,
    printErr: print,
    preRun: [function () {
      Module.ENV.DOSPC_DISPLAY = 'window';
      if (container) Module.FS.writeFile('/' + program, bytesOfBase64(container.textContent));
    }],
    onExit: function (code) {
      page.ended = code;
      status.textContent = 'The show has ended. Reload the page to see it again.';
    },
  };
  // For tests: what the page has shown and played.
  window.kelvorPage = page;
})();
