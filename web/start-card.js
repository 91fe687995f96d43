// The start card, before anything plays: the title picture, the intro's name, a
// loading bar for the WebAssembly module and the data files with their sizes, and the
// Play button, whose click is the gesture that lets the browser start the sound. A
// file that could not be fetched is named on the card in the program's words.
import { fetchFailureLine } from './downloads.js';
import { titlePicture } from './title-picture.js';

function size(bytes) {
  return bytes < 1e6 ? `${Math.round(bytes / 1e3)} KB` : `${(bytes / 1e6).toFixed(1)} MB`;
}

// "emberfog.wasm 1.1 MB", or "emberfog.wasm 0.4 MB of 1.1 MB" while it comes.
function sizeText(download) {
  if (download.failure !== null) return `${download.name} missing`;
  if (download.total === null || download.loaded >= download.total) return `${download.name} ${size(download.loaded)}`;
  return `${download.name} ${size(download.loaded)} of ${size(download.total)}`;
}

export class StartCard {
  constructor(downloads, folder) {
    this.downloads = downloads;
    this.folder = folder;
    this.card = document.getElementById('card');
    this.title = document.getElementById('title');
    this.bar = document.getElementById('loading');
    this.sizes = document.getElementById('sizes');
    this.failures = document.getElementById('failures');
    this.play = document.getElementById('play');
    this.titleShown = false;
  }

  show() {
    this.card.hidden = false;
    this.update();
  }

  hide() {
    this.card.hidden = true;
  }

  // Called as the files come in.
  update() {
    const total = this.downloads.reduce((sum, d) => sum + (d.total ?? d.loaded), 0);
    const loaded = this.downloads.reduce((sum, d) => sum + d.loaded, 0);
    this.bar.max = Math.max(total, 1);
    this.bar.value = loaded;
    this.sizes.textContent = this.downloads.map(sizeText).join(' · ');
    const failed = this.downloads.filter((d) => d.failure !== null);
    this.failures.textContent = failed.map((d) => fetchFailureLine(d, this.folder)).join('\n');
    this.failures.hidden = failed.length === 0;
    const picture = this.downloads.find((d) => d.name === 'emberfog.dat');
    if (!this.titleShown && picture?.bytes) this.showTitle(picture.bytes);
  }

  showTitle(dataFile) {
    const rgba = titlePicture(dataFile);
    if (rgba === null) return;
    const context = this.title.getContext('2d');
    context.putImageData(new ImageData(rgba, 320, 200), 0, 0);
    this.title.hidden = false;
    this.titleShown = true;
  }

  // Resolves at the click (or Enter) on Play.
  played() {
    this.play.disabled = false;
    this.play.focus();
    return new Promise((resolve) => this.play.addEventListener('click', resolve, { once: true }));
  }
}
