// Texts handed to the module through its heap: ccall would copy a string
// onto the module's small stack, which a long text overruns, leaving the
// module dead mid-write.

// Puts each text (or null, passed as 0) on the module's heap, runs `use`
// with their addresses and frees them once it has ended.
export async function withTexts(module, texts, use) {
  const pointers = [];
  try {
    for (const text of texts) {
      if (text === null) {
        pointers.push(0);
        continue;
      }
      const size = module.lengthBytesUTF8(text) + 1;
      const pointer = module._malloc(size);
      if (!pointer) throw new Error(`no memory for a text of ${size} bytes`);
      module.stringToUTF8(text, pointer, size);
      pointers.push(pointer);
    }
    return await use(...pointers);
  } finally {
    for (const pointer of pointers) if (pointer) module._free(pointer);
  }
}
