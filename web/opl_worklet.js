// The FM chip's sound: an audio worklet that runs the OPL emulator above and
// plays the register writes the program made at their moments.  Writes come
// with the machine's virtual time in milliseconds; the first batch ties that
// time to the worklet's clock a little ahead (room for the next batch), and
// every write is played on the sample its time falls on.  When the program
// falls behind (the page was busy) or runs far ahead, the tie is made anew.
// Like the YM3812, the chip plays sines until register 1 enables the wave
// select.  The sound card's output stage follows: a 10 Hz high-pass and a
// fixed gain, clipping at full scale.
// The emulator above defines OPL3 (and exports it as module.exports).
var AHEAD_MS = 60;
var LATE_LIMIT_MS = 250;
var EARLY_LIMIT_MS = 2000;
var GAIN = 5;
var CORNER_HZ = 10;
var TEST_REGISTER = 0x01;
var WAVE_SELECT_ENABLE = 0x20;
var REPORT_EVERY = 40;  // blocks between reports to the page

class KelvorOpl extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chip = new OPL3();
    this.registers = new Uint8Array(256);
    this.queue = [];       // [sample, reg, value] in time order
    this.offsetMs = null;  // virtual time + offset = the worklet's time
    this.volume = 1;
    this.frame = new Float32Array(2);
    this.lastIn = 0;
    this.lastOut = 0;
    this.highPass = 1 / (1 + 2 * Math.PI * CORNER_HZ / sampleRate);
    this.blocks = 0;
    this.samples = 0;
    this.peak = 0;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.volume) this.volume = message.volume.muted ? 0 : message.volume.percent / 100;
    if (message.registers) {
      for (var reg = 0; reg < 256; reg++) this.write(reg, message.registers[reg]);
    }
    if (message.writes) this.schedule(message.writes);
  }

  nowMs() {
    return currentFrame * 1000 / sampleRate;
  }

  schedule(writes) {
    var first = writes[0];
    var lag = this.offsetMs === null ? 0 : this.nowMs() - (first + this.offsetMs);
    if (this.offsetMs === null || lag > LATE_LIMIT_MS || -lag > EARLY_LIMIT_MS) {
      this.offsetMs = this.nowMs() + AHEAD_MS - first;
    }
    for (var i = 0; i < writes.length; i += 3) {
      var sample = Math.round((writes[i] + this.offsetMs) * sampleRate / 1000);
      this.queue.push([sample, writes[i + 1], writes[i + 2]]);
    }
  }

  waveAsPlayed(value) {
    return (this.registers[TEST_REGISTER] & WAVE_SELECT_ENABLE) ? value : 0;
  }

  write(reg, value) {
    this.registers[reg] = value;
    if (reg >= 0xE0 && reg <= 0xF5) {
      this.chip.write(0, reg, this.waveAsPlayed(value));
    } else {
      this.chip.write(0, reg, value);
    }
    if (reg === TEST_REGISTER) {
      for (var wave = 0xE0; wave <= 0xF5; wave++) this.chip.write(0, wave, this.waveAsPlayed(this.registers[wave]));
    }
  }

  process(inputs, outputs) {
    var out = outputs[0][0];
    var start = currentFrame;
    var peak = this.peak;
    for (var i = 0; i < out.length; i++) {
      while (this.queue.length && this.queue[0][0] <= start + i) {
        var next = this.queue.shift();
        this.write(next[1], next[2]);
      }
      this.chip.read(this.frame);
      var chipOut = this.frame[0];
      var filtered = this.highPass * (this.lastOut + chipOut - this.lastIn);
      this.lastIn = chipOut;
      this.lastOut = filtered;
      var sample = Math.max(-1, Math.min(1, filtered * GAIN));
      out[i] = sample * this.volume;
      peak = Math.max(peak, Math.abs(sample));
    }
    for (var c = 1; c < outputs[0].length; c++) outputs[0][c].set(out);
    this.samples += out.length;
    this.peak = peak;
    if (++this.blocks % REPORT_EVERY === 0) {
      this.port.postMessage({ samples: this.samples, peak: this.peak });
      this.peak = 0;
    }
    return true;
  }
}

registerProcessor('kelvor-opl', KelvorOpl);
