// The page side of each host operation lives in app.js (Module.page).
#include "ui/web/WebDialogHost.h"

#include <emscripten.h>

#include <cstdlib>

namespace larkbeam::web {

namespace {

// Strings go to the page as (pointer, length) of Latin-1 bytes and come back
// as a malloc'd zero-terminated Latin-1 string (characters past U+00FF become
// '?'), which TakeText frees.
EM_JS(void, PageSetText, (int id, const char* bytes, int length),
      { Module.page.setText(id, Module.latin1ToString(bytes, length)); });
EM_JS(char*, PageGetText, (int id), { return Module.stringToLatin1(Module.page.getText(id)); });
EM_JS(int, PageIsChecked, (int id), { return Module.page.isChecked(id) ? 1 : 0; });
EM_JS(void, PageSetCheck, (int id, int checked), { Module.page.setCheck(id, checked != 0); });
EM_JS(void, PageEnable, (int id, int enabled), { Module.page.enable(id, enabled != 0); });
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
EM_ASYNC_JS(void, PageShowMessage,
            (const char* caption, int captionLength, const char* text, int textLength), {
              await Module.page.showMessage(Module.latin1ToString(caption, captionLength),
                                            Module.latin1ToString(text, textLength));
            });

std::string TakeText(char* text, int capacity) {
  std::string result = text ? text : "";
  std::free(text);
  if (capacity <= 1) return {};
  if (result.size() > static_cast<std::size_t>(capacity - 1))
    result.resize(static_cast<std::size_t>(capacity - 1));
  return result;
}

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

void WebDialogHost::SetItemText(int id, const std::string& text) {
  PageSetText(id, text.data(), Length(text));
}

std::string WebDialogHost::GetItemText(int id, int capacity) {
  return TakeText(PageGetText(id), capacity);
}

bool WebDialogHost::IsChecked(int id) { return PageIsChecked(id) != 0; }

void WebDialogHost::SetCheck(int id, bool checked) { PageSetCheck(id, checked ? 1 : 0); }

void WebDialogHost::EnableItem(int id, bool enabled) { PageEnable(id, enabled ? 1 : 0); }

std::string WebDialogHost::GetPortListText(int capacity) {
  return TakeText(PagePortName(), capacity);
}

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

std::optional<std::string> WebDialogHost::AskSavePath(const std::string& defaultName) {
  const std::string path = "/tmp/" + defaultName;
  // The page picks the file up once the save has run (and only if it exists).
  PageOfferDownload(path.c_str());
  return path;
}

std::optional<std::string> WebDialogHost::AskOpenPath() {
  auto path = std::move(pendingOpenPath);
  pendingOpenPath.reset();
  return path;
}

void WebDialogHost::ShowMessage(const std::string& caption, const std::string& text) {
  PageShowMessage(caption.data(), Length(caption), text.data(), Length(text));
}

}  // namespace larkbeam::web
