// The page's elements: by id, and the dialog's controls by the desktop
// dialog's control ids (the element of control 1000 is "f1000").
export const $ = (id) => document.getElementById(id);
export const control = (id) => $(`f${id}`);
