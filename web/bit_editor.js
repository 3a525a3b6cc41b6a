// The bit editor: a row of toggles for each operand, one per bit, the most
// significant on the left as the bit lines show it. Each row is one tab
// stop (a roving tabindex): Left and Right move along it, Home and End go to
// its ends, Space or Enter flips the bit that has the focus.

// How a row's bits are grouped on the screen, most significant first:
// [label or null, bits] pairs. Integers by bytes; a double, a float or a
// long double by its fields, the fraction's first group short so that its
// bytes line up (a binary128's sign and exponent fill two bytes whole).
function groupsOf(row) {
  if (row.kind === 'longDouble') {
    return [['sign', [1]], ['exponent', [7, 8]], ['fraction', Array(14).fill(8)]];
  }
  if (row.kind === 'double') {
    return [['sign', [1]], ['exponent', [3, 8]], ['fraction', [4, 8, 8, 8, 8, 8, 8]]];
  }
  if (row.kind === 'float') {
    return [['sign', [1]], ['exponent', [8]], ['fraction', [7, 8, 8]]];
  }
  return [[null, Array(row.width / 8).fill(8)]];
}

function toggle(row, bit) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'bit';
  button.dataset.bit = String(bit);
  button.setAttribute('aria-label', `bit ${bit} of ${row.name}`);
  button.setAttribute('aria-pressed', String(((row.bits >> BigInt(bit)) & 1n) === 1n));
  button.tabIndex = -1;
  return button;
}

function rowElement(row, onFlip) {
  const element = document.createElement('div');
  element.className = 'bit-row';
  element.setAttribute('role', 'toolbar');
  element.setAttribute('aria-label', row.name);
  element.dataset.row = row.name;
  const name = document.createElement('span');
  name.className = 'row-name';
  name.textContent = row.name;
  name.setAttribute('aria-hidden', 'true');  // the toolbar's label says it
  element.append(name);
  let bit = row.width;
  for (const [label, sizes] of groupsOf(row)) {
    const field = document.createElement('span');
    field.className = 'bit-field';
    if (label !== null) {
      field.dataset.field = label;  // its tint, in style.css
      const caption = document.createElement('span');
      caption.className = 'field-name';
      caption.textContent = label;
      field.append(caption);
    }
    for (const size of sizes) {
      const group = document.createElement('span');
      group.className = 'bit-group';
      for (let i = 0; i < size; ++i) {
        bit -= 1;
        group.append(toggle(row, bit));
      }
      field.append(group);
    }
    element.append(field);
  }
  const buttons = [...element.querySelectorAll('button')];
  moveAlongRow(element, buttons);
  element.addEventListener('click', (event) => {
    const button = event.target.closest('button.bit');
    if (button !== null) {
      moveFocus(buttons, buttons.indexOf(button));
      onFlip(row.name, Number(button.dataset.bit));
    }
  });
  return element;
}

// A row of toggles as one tab stop, the first toggle at first: Left and
// Right move along it, Home and End go to its ends. The exercises' answer
// row takes the same keys.
export function moveAlongRow(element, buttons) {
  buttons[0].tabIndex = 0;
  element.addEventListener('keydown', (event) => {
    const at = buttons.indexOf(document.activeElement);
    if (at < 0) {
      return;
    }
    const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: buttons.length - 1 }[event.key];
    if (to === undefined) {
      return;
    }
    event.preventDefault();
    moveFocus(buttons, Math.max(0, Math.min(buttons.length - 1, to)));
  });
}

// Gives the toggle at index to the focus, and the row's one tab stop.
export function moveFocus(buttons, to) {
  for (const [i, button] of buttons.entries()) {
    button.tabIndex = i === to ? 0 : -1;
  }
  buttons[to].focus();
}

// Shows the rows in container; onFlip(rowName, bit) is called for each flip.
// The toggle that had the focus before keeps it, when it is still shown.
export function showRows(container, rows, onFlip) {
  const focused = document.activeElement?.closest?.('.bit-row button.bit');
  const keep = container.contains(focused)
    ? { row: focused.closest('.bit-row').dataset.row, bit: focused.dataset.bit } : null;
  container.replaceChildren(...rows.map((row) => rowElement(row, onFlip)));
  if (keep !== null) {
    const row = [...container.querySelectorAll('.bit-row')].find((r) => r.dataset.row === keep.row);
    const buttons = row === undefined ? [] : [...row.querySelectorAll('button.bit')];
    const at = buttons.findIndex((button) => button.dataset.bit === keep.bit);
    if (at >= 0) {
      moveFocus(buttons, at);
    }
  }
}
