// The page's sound output for the intro: a Web Audio context at the mixing rate, with
// an AudioWorklet playing the frames (a ScriptProcessor where worklets cannot run, as
// on a page not served securely), and the heard clock: the frame being heard now, from
// the context's output timestamps.
import { SampleQueue } from './sample-queue.js';

// The rate a context is readied at before the program asks: the one the dialog's
// default answers choose.
const kUsualRate = 44100;

export class AudioOutput {
  constructor() {
    this.context = null;
    this.prepared = null;  // { context, worklet: a promise of whether it loaded }
    // The listener's volume, 0 to 1 (0 when muted): a gain after the intro's own mix.
    this.volume = 1;
    this.gain = null;
    // What the output has done, for a test or an embedding page.
    this.stats = { handedFrames: 0, playedFrames: 0, path: 'none', clock: 'none', volume: 1 };
  }

  // At 1 the samples pass unchanged, as the sync measurement needs them.
  setVolume(volume) {
    this.volume = volume;
    this.stats.volume = volume;
    if (this.gain !== null) this.gain.gain.value = volume;
  }

  available() {
    return typeof AudioContext !== 'undefined';
  }

  // Readies a context at the usual rate, with its worklet loading, before the program
  // opens the output: the music then starts as it is handed, not a worklet load later.
  prepare() {
    if (this.prepared !== null || this.context !== null || !this.available()) return;
    try {
      this.prepared = this.newContext(kUsualRate);
    } catch (error) {
      console.warn('emberfog: no audio output:', error);
    }
  }

  // Resolves once a readied context's worklet has loaded or failed to.
  async whenPrepared() {
    if (this.prepared !== null) await this.prepared.worklet;
  }

  newContext(rate) {
    const context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    context.resume().catch(() => {});
    const ready = { context, worklet: null, loaded: null };
    ready.worklet = (context.audioWorklet === undefined
      ? Promise.resolve(false)
      : context.audioWorklet.addModule(new URL('./output-worklet.js', import.meta.url)).then(
        () => true,
        (error) => {
          console.warn('emberfog: no audio worklet, using a ScriptProcessor:', error);
          return false;
        })).then((loaded) => (ready.loaded = loaded));
    return ready;
  }

  // The context starts at once when the page was given a key or a click before;
  // otherwise it waits for the next one.
  open(rate, channels) {
    let ready = this.prepared;
    this.prepared = null;
    if (ready !== null && ready.context.sampleRate !== rate) {
      ready.context.close().catch(() => {});
      ready = null;
    }
    if (ready === null) {
      try {
        ready = this.newContext(rate);
      } catch (error) {
        console.warn('emberfog: no audio output:', error);
        return false;
      }
    }
    const context = ready.context;
    this.context = context;
    this.rate = context.sampleRate;
    this.channels = channels;
    this.handed = 0;
    this.pending = [];  // handed before the output is ready
    this.anchor = null;
    this.lastHeard = -1;
    this.post = null;
    this.stats.rate = this.rate;
    // A readied output plays from now on; another once its worklet has loaded.
    if (ready.loaded !== null) {
      this.connect(context, ready.loaded);
    } else {
      ready.worklet.then((loaded) => this.connect(context, loaded))
        .catch((error) => console.warn('emberfog: audio output:', error));
    }
    return true;
  }

  connect(context, workletLoaded) {
    if (this.context !== context) return;  // closed meanwhile
    let node;
    if (workletLoaded) {
      node = new AudioWorkletNode(context, 'emberfog-output', {
        numberOfInputs: 0, outputChannelCount: [2],
        processorOptions: { channels: this.channels },
      });
      node.port.onmessage = (event) => this.takeAnchor(event.data);
      this.post = (message, transfer) => node.port.postMessage(message, transfer);
      this.stats.path = 'AudioWorklet';
    } else {
      node = this.scriptProcessor(context);
    }
    this.gain = new GainNode(context, { gain: this.volume });
    node.connect(this.gain).connect(context.destination);
    for (const message of this.pending) {
      if (message === 'drop') this.post('drop');
      else this.post(message, [message.buffer]);
    }
    this.pending = [];
  }

  scriptProcessor(context) {
    const queue = new SampleQueue(this.channels);
    const node = context.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const anchor = { played: queue.played, queued: queue.queued,
                       frame: Math.round(event.playbackTime * this.rate) };
      queue.playInto(out.getChannelData(0), out.getChannelData(1));
      this.takeAnchor(anchor);
    };
    this.post = (message) => (message === 'drop' ? queue.drop() : queue.add(message));
    this.stats.path = 'ScriptProcessor';
    return node;
  }

  takeAnchor(anchor) {
    this.anchor = anchor;
    this.stats.playedFrames = anchor.played;
  }

  hand(samples) {
    this.handed += samples.length / this.channels;
    this.stats.handedFrames = this.handed;
    if (this.post === null) this.pending.push(samples);
    else this.post(samples, [samples.buffer]);
  }

  drop() {
    if (this.post === null) this.pending.push('drop');
    else this.post('drop');
  }

  // The context's time of the sample being heard now: what was rendered less the
  // latency the browser gives for its output, or the output timestamp moved on by the
  // time since it was taken, whichever puts it further back. In Chromium that is the
  // timestamp, which counts the sink's own latency too; Firefox's timestamp pairs the
  // sample heard now with the moment a latency ago, so moved on it comes out at the
  // render position, and its latency is the one to take.
  heardContextTime() {
    const context = this.context;
    let heard = context.currentTime - (context.outputLatency || context.baseLatency || 0);
    this.stats.clock = 'render position less latency';
    const stamp = typeof context.getOutputTimestamp === 'function' ? context.getOutputTimestamp() : null;
    if (stamp !== null && stamp.contextTime > 0) {
      const stamped = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
      if (stamped < heard) {
        heard = stamped;
        this.stats.clock = 'output timestamp';
      }
    }
    // How far the sound heard is behind the sound rendered.
    this.stats.latencyMs = Math.round((context.currentTime - heard) * 1000);
    return heard;
  }

  // The frame heard at the page time `time`, a moment now or soon.
  heardFrame(time) {
    const anchor = this.anchor;
    if (this.context === null || anchor === null) return -1;
    const heard = this.heardContextTime() + (time - performance.now()) / 1000;
    let frame = anchor.played + Math.floor(heard * this.rate) - anchor.frame;
    // Never past what the output had when it last reported, never back.
    frame = Math.min(frame, anchor.played + anchor.queued - 1);
    frame = Math.max(frame, this.lastHeard);
    if (frame < 0) return -1;
    this.lastHeard = frame;
    return frame;
  }

  // Handed and not yet taken by the output, as of the output's render position.
  queuedFrames() {
    const anchor = this.anchor;
    if (this.context === null) return 0;
    if (anchor === null) return this.handed;
    const rendered = anchor.played + Math.round(this.context.currentTime * this.rate) - anchor.frame;
    return this.handed - Math.min(Math.max(rendered, anchor.played), this.handed);
  }

  close() {
    if (this.context === null) return;
    this.context.close().catch(() => {});
    this.context = null;
    this.post = null;
    this.gain = null;
  }
}
