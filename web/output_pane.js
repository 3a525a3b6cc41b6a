// The output pane: what a run wrote, as a terminal shows it (standard error
// and the echoed input marked by their own style).

export function showOutput(pane, pieces) {
  pane.replaceChildren(...pieces.map(({ kind, text }) => {
    if (kind === 'stdout') {
      return document.createTextNode(text);
    }
    const span = document.createElement('span');
    span.className = kind;
    span.textContent = text;
    return span;
  }));
  if (window.bitcraftFirstOutput === undefined) {
    // For the browser test: milliseconds from navigation to the first output.
    window.bitcraftFirstOutput = performance.now();
  }
}
