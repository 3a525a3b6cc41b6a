// The least a page of this site can do before its first output: one
// character into the pane, and the time it took since navigation.
document.getElementById('pane').textContent = 'x';
window.bitcraftFirstOutput = performance.now();
