// A dialog host over plain maps, for running the form and shell logic in unit
// tests: control texts, check states and enabling by dialog identifier, the
// port list, every status line written, scripted answers for the questions a
// front end asks, the messages shown, quit requests, and the window and
// screen geometry.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/DeviceGeneration.h"
#include "ui/DialogHost.h"
#include "ui/FormControls.h"

namespace larkbeam::ui {

class FakeDialogHost : public DialogHost {
 public:
  std::map<int, std::string> texts;
  std::map<int, bool> checks;
  std::map<int, bool> enabled;        // a control never touched is enabled, as created
  std::vector<FormParts> shownParts;  // every ShowForm, in order

  std::vector<std::string> ports;  // the port list's entries, in order
  int selectedPort = -1;
  std::string portListText;  // the list's edit field

  std::vector<std::string> statusLines;  // every write to the status line
  std::string hint;

  // Answers of the front end's questions, taken front first; an empty queue
  // cancels. The questions asked are recorded.
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<bool> writeAnswers;
  std::deque<DeviceGeneration> generationAnswers;
  std::vector<std::vector<std::string>> generationQuestions;
  std::vector<std::string> saveDefaultNames;
  int openRequests = 0;
  std::vector<std::vector<std::string>> confirmations;  // the changes shown

  std::vector<std::pair<std::string, std::string>> messages;  // caption, text
  int quitRequests = 0;

  Rect windowRect{0, 0, 601, 400};
  int screenWidth = 1366;
  int screenHeight = 768;
  std::optional<std::pair<int, int>> shownAt;
  int timerStarts = 0;

  std::vector<std::string> calls;  // names of the non-form operations, in order

  // Hooks that let a test act inside an operation, as a nested message loop
  // would (timer messages arriving while a message box is open).
  std::function<void()> onShow;
  std::function<void()> onMessage;

  bool IsEnabled(int id) const {
    auto it = enabled.find(id);
    return it == enabled.end() || it->second;
  }
  std::string StatusLine() const { return statusLines.empty() ? "Static" : statusLines.back(); }

  // The form as the controls hold it; a text never set is empty.
  FormSnapshot Form() const {
    FormSnapshot form;
    for (std::size_t i = 0; i < kFormFieldCount; ++i) {
      const auto field = static_cast<FormField>(i);
      const int id = ControlOf(field);
      if (auto it = texts.find(id); it != texts.end()) form.Text(field) = it->second;
      if (auto it = checks.find(id); it != checks.end()) form.Checked(field) = it->second;
      form.Enabled(field) = IsEnabled(id);
    }
    form.portName = portListText;
    return form;
  }

  void ShowForm(const FormSnapshot& form, FormParts parts) override {
    shownParts.push_back(parts);
    for (std::size_t i = 0; i < kFormFieldCount; ++i) {
      const auto field = static_cast<FormField>(i);
      const int id = ControlOf(field);
      if (IsCheckField(field)) {
        if (Has(parts, FormParts::Checks)) checks[id] = form.Checked(field);
      } else if (Has(parts, FormParts::Texts)) {
        texts[id] = form.Text(field);
      }
    }
    if (Has(parts, FormParts::Enabling))
      for (FormField field : kGenerationFields) enabled[ControlOf(field)] = form.Enabled(field);
  }

  // When set, the host lists these ports itself, as the Linux program does.
  std::optional<std::vector<std::string>> ownPorts;
  bool FillPortList() override {
    if (!ownPorts) return false;
    calls.push_back("FillPortList");
    ports = *ownPorts;
    return true;
  }
  void AddPort(const std::string& name) override {
    calls.push_back("AddPort " + name);
    ports.push_back(name);
  }
  void SelectPort(int index) override {
    calls.push_back("SelectPort " + std::to_string(index));
    selectedPort = index;
    if (index >= 0 && index < static_cast<int>(ports.size())) portListText = ports[index];
  }

  void SetStatusLine(const std::string& text) override { statusLines.push_back(text); }
  void SetHint(const std::string& text) override { hint = text; }

  Rect WindowRect() override { return windowRect; }
  int ScreenWidth() override {
    calls.push_back("ScreenWidth");
    return screenWidth;
  }
  int ScreenHeight() override {
    calls.push_back("ScreenHeight");
    return screenHeight;
  }
  void ShowAt(int x, int y) override {
    calls.push_back("ShowAt");
    shownAt = {x, y};
    if (onShow) onShow();
  }
  void StartTransferTimer() override {
    calls.push_back("StartTransferTimer");
    ++timerStarts;
  }

  // The front end's side of a command: what it asks the user when the shell
  // wants to know, then the command again with the answer.
  std::optional<std::string> AskSavePath(const std::string& defaultName) {
    saveDefaultNames.push_back(defaultName);
    return Next(saveAnswers);
  }
  std::optional<std::string> AskOpenPath() {
    ++openRequests;
    return Next(openAnswers);
  }
  // Which generation a file without a record of it was made for; none (the
  // question cancelled) when no answer is queued.
  std::optional<DeviceGeneration> AskGeneration(const std::vector<std::string>& readings) {
    generationQuestions.push_back(readings);
    if (generationAnswers.empty()) return std::nullopt;
    const DeviceGeneration answer = generationAnswers.front();
    generationAnswers.pop_front();
    return answer;
  }
  bool AskWriteConfirmation(const std::vector<std::string>& changes) {
    confirmations.push_back(changes);
    if (writeAnswers.empty()) return false;
    const bool answer = writeAnswers.front();
    writeAnswers.pop_front();
    return answer;
  }

  void ShowMessage(const std::string& caption, const std::string& text) override {
    messages.emplace_back(caption, text);
    if (onMessage) onMessage();
  }
  void Quit() override { ++quitRequests; }

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

}  // namespace larkbeam::ui
