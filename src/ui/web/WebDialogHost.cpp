// The page side of each host operation lives in dialog-host.js (Module.page).
#include "ui/web/WebDialogHost.h"

#include <emscripten.h>

#include <cstdlib>

#include "ui/FormControls.h"

namespace larkbeam::web {

namespace {

// Strings go to the page as (pointer, length) of Latin-1 bytes and come back
// as a malloc'd zero-terminated Latin-1 string (characters past U+00FF become
// '?'), which TakeText frees.
EM_JS(void, PageSetText, (int id, const char* bytes, int length),
      { Module.page.setText(id, Module.latin1ToString(bytes, length)); });
// The page's text comes back through the heap and must reach TakeText, or its buffer is never
// freed.
EM_JS(char*, PageGetText, (int id), { return Module.stringToLatin1(Module.page.getText(id)); });
EM_JS(int, PageTextUnheld, (int id), { return Module.page.textUnheld(id) ? 1 : 0; });
EM_JS(int, PageIsChecked, (int id), { return Module.page.isChecked(id) ? 1 : 0; });
EM_JS(void, PageSetCheck, (int id, int checked), { Module.page.setCheck(id, checked != 0); });
EM_JS(void, PageEnable, (int id, int enabled), { Module.page.enable(id, enabled != 0); });
// Under Asyncify the C++ caller is suspended until the page's dialog promise settles; any nonzero
// answer counts as confirmed.
EM_ASYNC_JS(int, PageConfirmWrite, (const char* bytes, int length), {
  return (await Module.page.confirmWrite(Module.latin1ToString(bytes, length))) ? 1 : 0;
});
// 1 or 2 as the user names the generation, 0 when cancelled.
EM_ASYNC_JS(int, PageAskGeneration, (const char* bytes, int length),
            { return await Module.page.askGeneration(Module.latin1ToString(bytes, length)); });
EM_JS(char*, PagePortName, (), { return Module.stringToLatin1(Module.page.portName()); });
EM_JS(void, PageFillPorts, (), { Module.page.fillPorts(); });
EM_JS(void, PageAddPort, (const char* bytes, int length),
      { Module.page.addPort(Module.latin1ToString(bytes, length)); });
EM_JS(void, PageSelectPort, (int index), { Module.page.selectPort(index); });
EM_JS(void, PageSetStatus, (const char* bytes, int length),
      { Module.page.setStatus(Module.latin1ToString(bytes, length)); });
EM_JS(void, PageSetHint, (const char* bytes, int length),
      { Module.page.setHint(Module.latin1ToString(bytes, length)); });
EM_JS(void, PageStartTimer, (), { Module.page.startTimer(); });
EM_JS(void, PageOfferDownload, (const char* path),
      { Module.page.offerDownload(UTF8ToString(path)); });
EM_JS(void, PageShowMessage,
      (const char* caption, int captionLength, const char* text, int textLength), {
        Module.page.showMessage(Module.latin1ToString(caption, captionLength),
                                Module.latin1ToString(text, textLength));
      });

// Copies up to the first zero byte, frees the page's buffer, then cuts the text to capacity minus
// one characters, as a fixed buffer that keeps room for its terminator would. With capacity 5,
// "abcdefg" becomes "abcd"; a capacity of 1 or less gives an empty string, and null gives an empty
// string.
std::string TakeText(char* text, int capacity) {
  std::string result = text ? text : "";
  std::free(text);
  if (capacity <= 1) return {};
  if (result.size() > static_cast<std::size_t>(capacity - 1))
    result.resize(static_cast<std::size_t>(capacity - 1));
  return result;
}

// Narrows a size to the int that the page's functions take as a length.
int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

// Walks every field by index. A check field is set only when Checks is among the parts, and a text
// field only when Texts is, so one call can refresh either kind alone.
void WebDialogHost::ShowForm(const ui::FormSnapshot& form, ui::FormParts parts) {
  using ui::FormField;
  using ui::FormParts;
  for (std::size_t i = 0; i < ui::kFormFieldCount; ++i) {
    const auto field = static_cast<FormField>(i);
    const int id = ui::ControlOf(field);
    if (ui::IsCheckField(field)) {
      if (ui::Has(parts, FormParts::Checks)) PageSetCheck(id, form.Checked(field) ? 1 : 0);
    } else if (ui::Has(parts, FormParts::Texts)) {
      const std::string& text = form.Text(field);
      PageSetText(id, text.data(), Length(text));
    }
  }
  // Only the generation-dependent fields are enabled or disabled; every other control keeps its
  // state.
  if (ui::Has(parts, FormParts::Enabling)) {
    for (const FormField field : ui::kGenerationFields)
      PageEnable(ui::ControlOf(field), form.Enabled(field) ? 1 : 0);
  }
}

// Reads every control afresh from the page, so each call costs one bridge call per field plus one
// for each text field's unheld flag.
ui::FormSnapshot WebDialogHost::Snapshot() {
  ui::FormSnapshot form;
  for (std::size_t i = 0; i < ui::kFormFieldCount; ++i) {
    const auto field = static_cast<ui::FormField>(i);
    const int id = ui::ControlOf(field);
    if (ui::IsCheckField(field))
      form.Checked(field) = PageIsChecked(id) != 0;
    else
      // As the shell's Desktop options read the form: long texts whole.
      form.Text(field) = TakeText(PageGetText(id), ui::FormCapacities::Window().Of(field));
    // Only text fields get an unheld flag; a check field's entry keeps its default value.
    if (!ui::IsCheckField(field)) form.unheld[i] = PageTextUnheld(id) != 0;
  }
  // The port name is capped like a form text, so it keeps at most kPortNameCapacity minus one
  // characters.
  form.portName = TakeText(PagePortName(), ui::kPortNameCapacity);
  return form;
}

// Each change is followed by a newline, so {"a", "b"} reaches the page as "a\nb\n".
bool WebDialogHost::ConfirmWrite(const std::vector<std::string>& changes) {
  std::string text;
  for (const std::string& line : changes) text += line + "\n";
  return PageConfirmWrite(text.data(), Length(text)) != 0;
}

std::optional<DeviceGeneration> WebDialogHost::AskGeneration(
    const std::vector<std::string>& readings) {
  std::string text;
  for (const std::string& line : readings) text += line + "\n";
  // Any answer other than 1 or 2 counts as cancelled, not only 0.
  switch (PageAskGeneration(text.data(), Length(text))) {
    case 1:
      return DeviceGeneration::Gen1;
    case 2:
      return DeviceGeneration::Gen2;
    default:
      return std::nullopt;
  }
}

// Unlike the other texts, the path crosses as a zero-terminated string that the page decodes as
// UTF-8.
void WebDialogHost::OfferDownload(const std::string& path) { PageOfferDownload(path.c_str()); }

// The page builds its own list, so this reports success without adding any port through AddPort.
bool WebDialogHost::FillPortList() {
  PageFillPorts();
  return true;
}

void WebDialogHost::AddPort(const std::string& name) { PageAddPort(name.data(), Length(name)); }

void WebDialogHost::SelectPort(int index) { PageSelectPort(index); }

void WebDialogHost::SetStatusLine(const std::string& text) {
  PageSetStatus(text.data(), Length(text));
}

void WebDialogHost::SetHint(const std::string& text) { PageSetHint(text.data(), Length(text)); }

void WebDialogHost::StartTransferTimer() { PageStartTimer(); }

void WebDialogHost::ShowMessage(const std::string& caption, const std::string& text) {
  PageShowMessage(caption.data(), Length(caption), text.data(), Length(text));
}

}  // namespace larkbeam::web
