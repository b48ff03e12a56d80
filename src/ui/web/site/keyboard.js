// What the keyboard may type, as in the desktop dialog: digits only in the
// whole-number fields, capitals in the Morse text, Enter never breaks the
// tone list (`tones`, its element).
export function keyboardRules(tones) {
  for (const input of document.querySelectorAll('input[data-digits]')) {
    input.addEventListener('beforeinput', (e) => {
      if (e.data && /[^0-9]/.test(e.data)) e.preventDefault();
    });
  }
  const text = document.querySelector('input[data-upper]');
  text.addEventListener('input', () => {
    const { selectionStart, selectionEnd } = text;
    // Only where the capital has a byte too: "ÿ" stays, as its capital
    // (U+0178) is a letter the beacon cannot hold.
    const upper = [...text.value]
      .map((ch) => {
        const up = ch.toUpperCase();
        return up.length === 1 && up.codePointAt(0) <= 0xff ? up : ch;
      })
      .join('');
    if (upper !== text.value) {
      text.value = upper;
      text.setSelectionRange(selectionStart, selectionEnd);
    }
  });
  tones.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.ctrlKey) e.preventDefault();
  });
}
