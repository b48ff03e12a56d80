// The timeline's picture: an SVG of one lane per beacon over the time drawn,
// tones and Morse in two shades, an estimate outlined dashed, and the times
// a beacon is on air together with another hatched in red and outlined.
// Each lane is an image named in words: its name, when it is on air, and
// with whom it shares the air.
const SVG = 'http://www.w3.org/2000/svg';
const WIDTH = 1000;
const LABEL = 150; // the names' column
const LANE = 26;
const GAP = 8;
const AXIS = 24;

function el(name, attributes = {}, ...children) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  element.append(...children);
  return element;
}

// "0:05:30": hours, minutes and seconds since the beacons start.
export function clock(seconds) {
  const s = Math.round(seconds);
  const two = (n) => String(n).padStart(2, '0');
  return `${Math.floor(s / 3600)}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}`;
}

// A tick every 1, 2, 5, 10, ... minutes (or seconds), about six in all.
function tickStep(horizon) {
  for (const step of [10, 30, 60, 120, 300, 600, 900, 1800]) if (horizon / step <= 8) return step;
  return 3600;
}

// The lane's transmissions (each tones window and the Morse right after it
// as one), for the words.
function transmissions(windows) {
  const out = [];
  for (const [start, end] of windows) {
    const last = out[out.length - 1];
    if (last && Math.abs(last[1] - start) < 1e-6) last[1] = end;
    else out.push([start, end]);
  }
  return out;
}

function laneWords(n, name, lane, names) {
  const shown = transmissions(lane.windows);
  const listed = shown.slice(0, 4).map(([s, e]) => `${clock(s)} to ${clock(e)}`);
  if (shown.length > 4) listed.push(`${shown.length - 4} more`);
  let words = `Row ${n}, ${name}: ${shown.length ? `on air ${listed.join(', ')}` : 'not on air in the time drawn'}`;
  if (lane.estimate) words += ' (an estimate)';
  const others = new Map();
  for (const [start, , other] of lane.together) if (!others.has(other)) others.set(other, start);
  for (const [other, start] of others) {
    words += `; on air together with row ${other + 1} (${names[other]}) from ${clock(start)}`;
  }
  return words;
}

// The picture of `onAir` (EventOnAir's JSON) with the rows' `names`.
export function drawLanes(onAir, names) {
  const horizon = onAir.horizon;
  const x = (t) => LABEL + (t / horizon) * (WIDTH - LABEL - 10);
  const height = onAir.lanes.length * (LANE + GAP) + AXIS;
  const svg = el('svg', { viewBox: `0 0 ${WIDTH} ${height}`, class: 'timeline', role: 'group', 'aria-label': `On-air timeline, the first ${clock(horizon)}` });
  svg.append(el('defs', {}, el('pattern', { id: 'timeline-together', width: 8, height: 8, patternUnits: 'userSpaceOnUse', patternTransform: 'rotate(45)' },
    el('rect', { width: 8, height: 8, fill: '#fff' }), el('rect', { width: 4, height: 8, fill: '#c00' }))));
  onAir.lanes.forEach((lane, i) => {
    const y = i * (LANE + GAP);
    const g = el('g', { role: 'img', 'aria-label': laneWords(i + 1, names[i], lane, names), class: 'lane' });
    g.append(el('text', { x: 4, y: y + LANE * 0.7, class: 'lane-name' }, names[i]));
    g.append(el('rect', { x: LABEL, y, width: WIDTH - LABEL - 10, height: LANE, class: 'lane-ground' }));
    for (const [start, end, kind, estimate] of lane.windows) {
      g.append(el('rect', { x: x(start), y: y + 3, width: Math.max(x(end) - x(start), 1), height: LANE - 6,
        class: `on-air ${kind}${estimate ? ' estimate' : ''}` }));
    }
    for (const [start, end] of lane.together) {
      g.append(el('rect', { x: x(start), y, width: Math.max(x(end) - x(start), 2), height: LANE,
        class: 'together', fill: 'url(#timeline-together)' }));
    }
    svg.append(g);
  });
  const axis = el('g', { 'aria-hidden': 'true', class: 'axis' });
  const top = onAir.lanes.length * (LANE + GAP);
  const step = tickStep(horizon);
  for (let t = 0; t <= horizon + 1e-6; t += step) {
    axis.append(el('line', { x1: x(t), x2: x(t), y1: top - GAP, y2: top + 4 }));
    axis.append(el('text', { x: x(t), y: top + 18, 'text-anchor': 'middle' }, clock(t)));
  }
  svg.append(axis);
  return svg;
}
