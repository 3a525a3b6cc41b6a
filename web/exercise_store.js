// What the exercises keep in sessionStorage, so that a reload comes back to
// the set as it was: the learner's name, and each set's progress under its
// own address. sessionStorage, not localStorage: on a classroom machine the
// next learner does not inherit the last one's name. No DOM.
import { SET_SIZE } from './exercises.js';

const NAME_KEY = 'bitcraft.name';
const OUTCOMES = ['first', 'later', 'shown'];

// sessionStorage may be refused (a setting, a sandbox): the page then works
// without it, and a reload starts the set again.
function stored(key) {
  try {
    return sessionStorage.getItem(key);
  } catch {
    return null;
  }
}

function store(key, value) {
  try {
    sessionStorage.setItem(key, value);
  } catch {
    // Nothing kept, as without storage.
  }
}

const setKey = (query) => `bitcraft.exercises${query}`;

export function keptName() {
  return stored(NAME_KEY) ?? '';
}

export function keepName(name) {
  store(NAME_KEY, name);
}

// Keeps the state of the set of that address: {at, results, bits}, at the
// exercise open (SET_SIZE once done), results as the set has them, bits the
// open exercise's answer as set, or null.
export function keepSet(query, state) {
  store(setKey(query), JSON.stringify(state));
}

// What was kept of the set of that address: {at, results, bits}, or null
// when nothing was, or nothing that fits a set.
export function keptSet(query) {
  let state;
  try {
    state = JSON.parse(stored(setKey(query)));
  } catch {
    return null;
  }
  const fits = (result) => result !== null && typeof result === 'object'
      && (result.outcome === null || OUTCOMES.includes(result.outcome))
      && (result.answer === null || /^[01]+$/.test(result.answer));
  if (state === null || typeof state !== 'object' || !Number.isInteger(state.at)
      || state.at < 0 || state.at > SET_SIZE || !Array.isArray(state.results)
      || state.results.length !== SET_SIZE || !state.results.every(fits)
      || !(state.bits === null || /^[01]+$/.test(state.bits))) {
    return null;
  }
  return state;
}
