// A dialog host over plain maps, for running the form and shell logic in unit
// tests: control texts, check states and enabling, the port list, every
// status line written, scripted answers for the file dialogs, the messages
// shown, quit requests, and the window and screen geometry.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/DialogHost.h"

namespace larkbeam::ui {

class FakeDialogHost : public DialogHost {
 public:
  std::map<int, std::string> texts;
  std::map<int, bool> checks;
  std::map<int, bool> enabled;    // a control never touched is enabled, as created
  std::map<int, int> capacities;  // the last capacity asked for, per control

  std::vector<std::string> ports;  // the port list's entries, in order
  int selectedPort = -1;
  std::string portListText;  // the list's edit field
  int portListCapacity = 0;

  std::vector<std::string> statusLines;  // every write to the status line

  // Answers of the file dialogs, taken front first; an empty queue cancels.
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<std::optional<std::string>> openAnswers;
  std::vector<std::string> saveDefaultNames;
  int openRequests = 0;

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
  std::function<void()> onFileDialog;

  bool IsEnabled(int id) const {
    auto it = enabled.find(id);
    return it == enabled.end() || it->second;
  }
  std::string StatusLine() const { return statusLines.empty() ? "Static" : statusLines.back(); }

  void SetItemText(int id, const std::string& text) override { texts[id] = text; }
  std::string GetItemText(int id, int capacity) override {
    capacities[id] = capacity;
    auto it = texts.find(id);
    if (it == texts.end() || capacity <= 1) return {};
    return it->second.substr(0, static_cast<std::size_t>(capacity - 1));
  }
  bool IsChecked(int id) override { return checks[id]; }
  void SetCheck(int id, bool checked) override { checks[id] = checked; }
  void EnableItem(int id, bool on) override { enabled[id] = on; }
  std::string GetPortListText(int capacity) override {
    portListCapacity = capacity;
    if (capacity <= 1) return {};
    return portListText.substr(0, static_cast<std::size_t>(capacity - 1));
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

  std::optional<std::string> AskSavePath(const std::string& defaultName) override {
    saveDefaultNames.push_back(defaultName);
    if (onFileDialog) onFileDialog();
    return Next(saveAnswers);
  }
  std::optional<std::string> AskOpenPath() override {
    ++openRequests;
    if (onFileDialog) onFileDialog();
    return Next(openAnswers);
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
