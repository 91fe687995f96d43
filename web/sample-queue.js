// Frames handed by the intro, played out in order at the output's pace; shared by the
// audio worklet and the ScriptProcessor fallback.
export class SampleQueue {
  constructor(channels) {
    this.channels = channels;
    this.buffers = [];
    this.offset = 0;  // frames of the first buffer already played
    this.played = 0;  // frames played since the output opened
    this.queued = 0;  // frames waiting
  }

  add(samples) {
    this.buffers.push(samples);
    this.queued += samples.length / this.channels;
  }

  // Forgets what waits; the frames count as played.
  drop() {
    this.played += this.queued;
    this.buffers = [];
    this.offset = 0;
    this.queued = 0;
  }

  // Fills the two channel arrays; silence where nothing waits. Returns the frames taken.
  playInto(left, right) {
    const c = this.channels;
    let at = 0;
    while (at < left.length && this.buffers.length > 0) {
      const buffer = this.buffers[0];
      const take = Math.min(buffer.length / c - this.offset, left.length - at);
      for (let k = 0; k < take; ++k) {
        const s = (this.offset + k) * c;
        left[at + k] = buffer[s];
        right[at + k] = buffer[s + c - 1];
      }
      at += take;
      this.offset += take;
      if (this.offset * c >= buffer.length) {
        this.buffers.shift();
        this.offset = 0;
      }
    }
    left.fill(0, at);
    right.fill(0, at);
    this.played += at;
    this.queued -= at;
    return at;
  }
}
