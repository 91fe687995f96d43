// The browser's frames, as its animation frames begin: on the display's own beat, so
// the next one can be foretold. An image put on the canvas goes to the screen with the
// first frame that begins after it.
const kKept = 9;
// Frames stop in a hidden tab; past this many missed, none is foretold.
const kStaleFrames = 4;

export class FrameClock {
  constructor() {
    this.last = null;  // when the latest frame began, page milliseconds
    this.intervals = [];  // between the latest frames that followed one another
  }

  frameBegan(time) {
    if (this.last !== null && time > this.last) {
      this.intervals.push(time - this.last);
      if (this.intervals.length > kKept) this.intervals.shift();
    }
    this.last = time;
  }

  // The display's frame period: the median of the latest intervals, which a skipped
  // frame does not move.
  period() {
    const sorted = [...this.intervals].sort((a, b) => a - b);
    return sorted[sorted.length >> 1];
  }

  // When the first frame at or after `time` begins; `time` itself when frames are not
  // coming (a hidden tab, the page just started).
  nextAt(time) {
    if (this.intervals.length === 0) return time;
    const period = this.period();
    if (time - this.last > kStaleFrames * period) return time;
    return this.last + Math.max(0, Math.ceil((time - this.last) / period)) * period;
  }
}
