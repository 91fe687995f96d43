// The files the page fetches from its own folder on the server, each once, with its
// progress for the start card's loading bar. A file that could not be fetched keeps the
// reason in the server's words ("404 Not Found"), for the card and the program's line.
export class Download {
  constructor(name) {
    this.name = name;
    this.loaded = 0;
    this.total = null;  // bytes, once the server has said or the file has come
    this.bytes = null;
    this.failure = null;
  }
}

// Fetches the download's file, calling `progress` as its bytes come in.
export async function fetchInto(download, progress = () => {}) {
  try {
    const response = await fetch(download.name, { cache: 'no-cache' });
    if (!response.ok) {
      download.failure = `${response.status} ${response.statusText}`.trim();
    } else {
      const length = Number(response.headers.get('Content-Length'));
      if (length > 0 && !response.headers.has('Content-Encoding')) download.total = length;
      const chunks = [];
      const reader = response.body.getReader();
      for (let chunk; !(chunk = await reader.read()).done;) {
        chunks.push(chunk.value);
        download.loaded += chunk.value.length;
        progress();
      }
      download.bytes = new Uint8Array(download.loaded);
      let at = 0;
      for (const chunk of chunks) {
        download.bytes.set(chunk, at);
        at += chunk.length;
      }
      download.total = download.loaded;
    }
  } catch (error) {
    download.failure = `could not be fetched (${error.message})`;
  }
  progress();
  return download;
}

// The line the program gives a file it could not get, with the page's folder as the
// place it was looked for.
export function fetchFailureLine(download, folder) {
  return `${download.name} (looked for in ${folder}): ${download.failure}`;
}
