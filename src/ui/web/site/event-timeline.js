// The event's "On-air timeline": one lane per row, its first loops drawn to
// scale from the on-air model (the fleet's own, run in the page's module),
// the times two beacons are on air together on one frequency hatched (a
// pattern and an outline, not colour alone), each lane named for a screen
// reader with its windows in words, and the plan's on-air warnings listed
// under it. Redrawn when the form or a row changes, at most once a frame.
import { drawLanes } from './timeline-svg.js';

export class Timeline {
  // `section`: the event's section (event.js); `box`: where the picture
  // goes; `warnings`: the list of the plan's on-air warnings.
  constructor(section, box, warnings) {
    this.section = section;
    this.box = box;
    this.warnings = warnings;
    this.frame = 0;
    this.drawing = null;
    this.again = false;
  }

  // Asks for a redraw in the next frame; many asks in one frame draw once.
  schedule() {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.redraw();
    });
  }

  // One redraw at a time: a change meanwhile is drawn once this one ends.
  redraw() {
    if (this.drawing) {
      this.again = true;
      return this.drawing;
    }
    this.drawing = this.update().finally(() => {
      this.drawing = null;
      if (this.again) {
        this.again = false;
        this.schedule();
      }
    });
    return this.drawing;
  }

  note(text) {
    const p = document.createElement('p');
    p.textContent = text;
    this.box.replaceChildren(p);
    this.warnings.replaceChildren();
  }

  async update() {
    const section = this.section;
    const rows = [...section.table.rows];
    if (rows.length === 0) {
      this.note('Add a beacon to see when it is on air.');
      return;
    }
    const base = await section.base();
    if (typeof base === 'string') {
      this.note(`The timeline waits for the form: ${base.replace(/; nothing was written$/, '')}`);
      return;
    }
    // A row still without a port is drawn all the same.
    const beacons = rows.map((row, i) => {
      const entry = section.table.entry(row, false);
      if (!entry.port) entry.port = `(row ${i + 1})`;
      return entry;
    });
    const text = await section.callMain('lb_event_on_air', [section.planText(base, beacons)],
      (at) => section.page.module.UTF8ToString(at));
    const onAir = JSON.parse(text);
    if (onAir.error) {
      this.note(`The timeline waits for the rows: ${onAir.error}`);
      return;
    }
    const names = rows.map((row, i) => row.name.value || `row ${i + 1}`);
    this.box.replaceChildren(drawLanes(onAir, names));
    this.warnings.replaceChildren(...onAir.warnings.map((warning) => {
      const item = document.createElement('li');
      item.textContent = warning.text;
      return item;
    }));
  }
}

