// The browser's frames, as its animation frames begin: on the display's own beat, so
// the next one can be foretold. A frame's work on the page's thread (its animation
// frame callbacks, then its painting) comes a little after the frame begins; an image
// put on the canvas before that goes to the screen with that frame.
const kKept = 9;
// Frames stop in a hidden tab; past this many missed, none is foretold.
const kStaleFrames = 4;

// The median of the latest values, which one odd value does not move.
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

function keep(values, value) {
  values.push(value);
  if (values.length > kKept) values.shift();
}

export class FrameClock {
  constructor() {
    this.last = null;  // when the latest frame began, page milliseconds
    this.intervals = [];  // between the latest frames that followed one another
    this.lags = [];  // from the latest frames' start to their callbacks
  }

  // A frame that began at `time` runs its callbacks at `calledAt`.
  frameBegan(time, calledAt) {
    if (this.last !== null && time > this.last) keep(this.intervals, time - this.last);
    keep(this.lags, calledAt - time);
    this.last = time;
  }

  // When the frame that takes an image put on the canvas at `time` begins: the first
  // whose work on the page's thread comes after it. `time` itself when frames are not
  // coming (a hidden tab, the page just started).
  nextAt(time) {
    if (this.intervals.length === 0) return time;
    const period = median(this.intervals);
    if (time - this.last > kStaleFrames * period) return time;
    const earliest = time - median(this.lags);
    return this.last + Math.max(0, Math.ceil((earliest - this.last) / period)) * period;
  }
}
