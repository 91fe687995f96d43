// The listener's controls around the intro: mute and volume, kept in the browser's
// storage for the next visit, and fullscreen. Their keys (M, F11, Alt+Enter) act
// while the intro has the focus, as its own do.
const kVolumeItem = 'emberfog.volume';  // 0 to 100
const kMutedItem = 'emberfog.muted';    // "1" when muted

// Storage may be refused (a sandboxed frame, a browser's setting): then nothing is kept.
function stored(item) {
  try {
    return localStorage.getItem(item);
  } catch {
    return null;
  }
}

function store(item, value) {
  try {
    localStorage.setItem(item, value);
  } catch {
    // not kept
  }
}

export class Controls {
  constructor(audio, stage) {
    this.audio = audio;
    this.stage = stage;
    this.muteButton = document.getElementById('mute');
    this.volumeSlider = document.getElementById('volume');
    this.fullscreenButton = document.getElementById('fullscreen');
    const volume = Number(stored(kVolumeItem) ?? 100);
    this.volumeSlider.value = Number.isFinite(volume) ? Math.min(Math.max(volume, 0), 100) : 100;
    this.muted = stored(kMutedItem) === '1';
    this.apply();
    this.muteButton.addEventListener('click', () => this.toggleMute());
    this.volumeSlider.addEventListener('input', () => {
      store(kVolumeItem, this.volumeSlider.value);
      this.apply();
    });
    // The button gives its focus back to the intro: Enter or Space in the graphics
    // would press it again.
    this.fullscreenButton.addEventListener('click', () => {
      this.stage.focus();
      this.toggleFullscreen();
    });
  }

  apply() {
    this.audio.setVolume(this.muted ? 0 : Number(this.volumeSlider.value) / 100);
    this.muteButton.textContent = this.muted ? 'Unmute' : 'Mute';
    this.muteButton.setAttribute('aria-pressed', String(this.muted));
  }

  toggleMute() {
    this.muted = !this.muted;
    store(kMutedItem, this.muted ? '1' : '0');
    this.apply();
  }

  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else this.stage.requestFullscreen().catch(() => {});
  }

  // Takes a key of the controls: F11 or Alt+Enter anywhere, M in the graphics (in the
  // dialog every letter is an answer). Returns whether it did.
  takeKey(event, inGraphics) {
    if (event.code === 'F11' || (event.altKey && event.code === 'Enter')) {
      event.preventDefault();
      if (!event.repeat) this.toggleFullscreen();
      return true;
    }
    const plain = !(event.ctrlKey || event.altKey || event.metaKey);
    if (inGraphics && plain && event.code === 'KeyM') {
      event.preventDefault();
      if (!event.repeat) this.toggleMute();
      return true;
    }
    return false;
  }
}
