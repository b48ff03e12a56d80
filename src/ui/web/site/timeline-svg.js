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

function laneWords(n, name, lane, names) {
  const count = lane.transmissionCount;
  const listed = lane.transmissions.map(([s, e]) => `${clock(s)} to ${clock(e)}`);
  if (count > listed.length) listed.push(`${count - listed.length} more`);
  let words = `Row ${n}, ${name}: ${count ? `on air ${listed.join(', ')}` : 'not on air in the time drawn'}`;
  if (lane.estimate) words += ' (an estimate)';
  for (const [other, start] of lane.with) {
    words += `; on air together with row ${other + 1} (${names[other]}) from ${clock(start)}`;
  }
  return words;
}

// A lane's windows of one look as one path of rectangles: a lane of many
// loops costs one element, not one each.
function windowPaths(lane, x, y) {
  const paths = new Map();
  for (const [start, end, kind, estimate] of lane.windows) {
    const look = `on-air ${kind}${estimate ? ' estimate' : ''}`;
    const w = Math.max(x(end) - x(start), 1);
    paths.set(look, `${paths.get(look) || ''}M${x(start).toFixed(2)} ${y + 3}h${w.toFixed(2)}v${LANE - 6}h${(-w).toFixed(2)}z`);
  }
  return [...paths].map(([look, d]) => el('path', { d, class: look }));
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
    g.append(...windowPaths(lane, x, y));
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
