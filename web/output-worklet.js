// The audio thread's end of the output: plays the frames the page posts, and tells the
// page now and then which frame went out at which context frame, the anchor of the
// heard clock.
import { SampleQueue } from './sample-queue.js';

const kReportEveryFrames = 1024;

class EmberfogOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.queue = new SampleQueue(options.processorOptions.channels);
    this.sinceReport = kReportEveryFrames;
    this.port.onmessage = (event) => {
      if (event.data === 'drop') this.queue.drop();
      else this.queue.add(event.data);
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const anchor = { played: this.queue.played, queued: this.queue.queued, frame: currentFrame };
    const taken = this.queue.playInto(out[0], out[1] ?? out[0]);
    this.sinceReport += out[0].length;
    // Every block while the queue runs dry, so the clock stops with the sound.
    if (this.sinceReport >= kReportEveryFrames || taken < out[0].length) {
      this.sinceReport = 0;
      this.port.postMessage(anchor);
    }
    return true;
  }
}

registerProcessor('emberfog-output', EmberfogOutput);
