/* A test-only helper for the end-to-end tests: finds the running main dialog
 * of LarkbeamConfig.exe by its title and reports its controls as text, since
 * reading another process's controls from Linux is awkward under Wine.
 *
 *   probe dump           one line per control of the dialog, in tab order:
 *                        id, class, enabled, check state and text; then the
 *                        dialog's rectangle and the port list's entries
 *   probe status         the text of the status line only: one request, so
 *                        that it is answered between two transfer steps even
 *                        while each step holds the dialog for most of a second
 *   probe rect ID        the screen rectangle of control ID: left top right bottom
 *   probe closebox       a screen point inside the dialog's close box: x y
 *   probe windows        the visible top-level windows: class, enabled, title
 *   probe box TITLE      the texts of the controls of the top-level window TITLE
 *
 * Exit status 2 when the dialog is not found. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static const char kTitle[] = "Larkbeam Config v1.97";

static void PrintQuoted(const char* text) {
  putchar('"');
  for (const char* p = text; *p; ++p) {
    if (*p == '\r')
      fputs("\\r", stdout);
    else if (*p == '\n')
      fputs("\\n", stdout);
    else if (*p == '"' || *p == '\\')
      printf("\\%c", *p);
    else
      putchar(*p);
  }
  putchar('"');
}

/* Cross-process WM_GETTEXT is marshalled by the system; GetWindowTextA is not
 * enough, it would not ask the control for an edit field's text. */
static void ControlText(HWND control, char* buffer, int capacity) {
  buffer[0] = '\0';
  SendMessageA(control, WM_GETTEXT, (WPARAM)capacity, (LPARAM)buffer);
  buffer[capacity - 1] = '\0';
}

static BOOL CALLBACK PrintControl(HWND control, LPARAM unused) {
  (void)unused;
  static char text[4096];
  char cls[64];
  GetClassNameA(control, cls, sizeof cls);
  ControlText(control, text, sizeof text);
  int id = GetDlgCtrlID(control);
  if (id == 0xFFFF) id = -1;
  const char* check = "-";
  if (_stricmp(cls, "Button") == 0) {
    LONG style = GetWindowLongA(control, GWL_STYLE) & 0xF;
    if (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX) {
      check = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0";
    }
  }
  printf("control %d %s enabled=%d check=%s text=", id, cls, IsWindowEnabled(control) ? 1 : 0,
         check);
  PrintQuoted(text);
  putchar('\n');
  return TRUE;
}

static int Dump(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  printf("dialog %ld %ld %ld %ld visible=%d enabled=%d screen=%d %d\n", r.left, r.top, r.right,
         r.bottom, IsWindowVisible(dialog) ? 1 : 0, IsWindowEnabled(dialog) ? 1 : 0,
         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  /* Direct children only, in creation (= tab) order. */
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    PrintControl(c, 0);
  }
  HWND combo = GetDlgItem(dialog, 1000);
  LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  printf("ports count=%ld selected=%ld\n", (long)count, (long)selected);
  for (LRESULT i = 0; i < count; ++i) {
    /* Across processes the list answers in UTF-16 whatever the request. */
    WCHAR wide[256];
    memset(wide, 0, sizeof wide);
    if (SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0) < 255) {
      SendMessageW(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)wide);
    }
    char narrow[256];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, NULL);
    printf("port %ld ", (long)i);
    PrintQuoted(narrow);
    putchar('\n');
  }
  HWND focus = NULL;
  GUITHREADINFO info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, NULL), &info)) focus = info.hwndFocus;
  printf("focus %d\n", focus ? GetDlgCtrlID(focus) : 0);
  return 0;
}

static BOOL CALLBACK PrintWindowTitle(HWND window, LPARAM unused) {
  (void)unused;
  char title[256];
  if (!IsWindowVisible(window)) return TRUE;
  GetWindowTextA(window, title, sizeof title);
  char cls[64];
  GetClassNameA(window, cls, sizeof cls);
  printf("window %s enabled=%d ", cls, IsWindowEnabled(window) ? 1 : 0);
  PrintQuoted(title);
  putchar('\n');
  return TRUE;
}

/* The caption is drawn by the system, so ask the dialog itself where its close
 * box is: scan the caption row from the right for the close-box hit code. */
static int PrintCloseBox(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  RECT client;
  GetClientRect(dialog, &client);
  POINT origin = {0, 0};
  ClientToScreen(dialog, &origin);
  for (LONG y = r.top; y < origin.y; ++y) {
    for (LONG x = r.right - 1; x > r.left; --x) {
      if (SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        /* Step to the middle of the box along this row. */
        LONG right = x;
        while (x > r.left && SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
          --x;
        printf("%ld %ld\n", (x + right) / 2, y + 4);
        return 0;
      }
    }
  }
  return 3;
}

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "windows") == 0) {
    EnumWindows(PrintWindowTitle, 0);
    return 0;
  }
  if (argc >= 3 && strcmp(argv[1], "box") == 0) {
    HWND box = FindWindowA(NULL, argv[2]);
    if (!box) {
      puts("no window");
      return 2;
    }
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) PrintControl(c, 0);
    return 0;
  }
  HWND dialog = FindWindowA(NULL, kTitle);
  if (!dialog) {
    puts("no dialog");
    return 2;
  }
  if (argc >= 2 && strcmp(argv[1], "dump") == 0) return Dump(dialog);
  if (argc >= 2 && strcmp(argv[1], "status") == 0) {
    static char text[4096];
    ControlText(GetDlgItem(dialog, 1006), text, sizeof text);
    printf("status ");
    PrintQuoted(text);
    putchar('\n');
    return 0;
  }
  if (argc >= 3 && strcmp(argv[1], "rect") == 0) {
    HWND control = GetDlgItem(dialog, atoi(argv[2]));
    if (!control) return 3;
    RECT r;
    GetWindowRect(control, &r);
    printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return 0;
  }
  if (argc >= 2 && strcmp(argv[1], "closebox") == 0) return PrintCloseBox(dialog);
  fputs("usage: probe dump | status | rect ID | closebox | windows | box TITLE\n", stderr);
  return 1;
}
