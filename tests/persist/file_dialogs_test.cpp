// The model file dialogs as the user answers them: the open dialog of each kind, a name
// typed without extension taking the one of the file type chosen, and Save As in the
// previous version's form.
#include <algorithm>
#include <cstring>

#include "kelvo/dialogs.h"
#include "kelvo/host_protocol.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

class FileDialogs : public PersistTest {
 protected:
  void TearDown() override {
    ui::on_file_dialog(nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    PersistTest::TearDown();
  }
};

TEST_F(FileDialogs, AModelNameWithoutExtensionTakesTheChosenTypesExtension) {
  WriteAll(Path("orders.KV1"), Bytes{'x'});
  WriteAll(Path("orders.KVT"), Bytes{'x'});
  WriteAll(Path("orders.KVX"), Bytes{'x'});
  struct Case {
    const char* label;
    int kind;
    std::string typed;
    DWORD filter_index;
    std::string chosen;  // empty: nothing chosen
  } cases[] = {
      {"model files", 0, Path("orders"), 1, Path("orders.KV1")},
      {"dictionary text", 0, Path("orders"), 2, Path("orders.KVX")},
      {"template files", 0, Path("orders"), 3, Path("orders.KVT")},
      {"a name with its extension", 0, Path("orders.KVX"), 1, Path("orders.KVX")},
      {"template kind", 5, Path("orders"), 1, Path("orders.KVT")},
      {"a name of no file", 0, Path("nosuch"), 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvoAutoClearRecord();
    int asked = 0;
    ui::on_file_dialog([&](KvoFileDialogView& v) {
      if (asked++ > 0) return IDCANCEL;  // sent back after a refusal: the user gives up
      std::snprintf(v.file, sizeof v.file, "%s", c.typed.c_str());
      v.filter_index = c.filter_index;
      return IDOK;
    });
    char path[300] = {};
    int chosen = KelvoFileOpen(window, c.kind, path, sizeof path, 0);
    EXPECT_EQ(chosen, c.chosen.empty() ? 0 : 1);
    EXPECT_EQ(std::string(path), c.chosen);
    EXPECT_EQ(asked, c.chosen.empty() ? 2 : 1);
    EXPECT_EQ(kvoAutoMessageBoxCount(), c.chosen.empty() ? 1 : 0);
  }
}

TEST_F(FileDialogs, EveryOpenKindOffersItsFilesAndAllFiles) {
  struct Case {
    int kind;
    const char* first_filter;
    const char* def_ext;  // null: the dialog's check adds the type's
  } cases[] = {
      {0, "Model files (*.KV1)", nullptr},
      {1, "Bitmaps (*.BMP)", "BMP"},
      {2, "PowerBuilder libraries (*.PBL)", "PBL"},
      {3, "Process-model exchange files (*.DQX)", "dqx"},
      {4, "Export files (*.ZAX)", "zax"},
      {5, "Template files (*.KVT)", nullptr},
      {6, "Access databases (*.MDB)", "mdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string filter, def_ext;
    bool last_all = false;
    ui::on_file_dialog([&](KvoFileDialogView& v) {
      filter = v.filter ? v.filter : "";
      def_ext = v.def_ext ? v.def_ext : "";
      // The last pair is "All files".
      std::string last;
      for (const char* p = v.filter; p && *p; p += std::strlen(p) + 1) last = p;
      last_all = last == "*.*";
      return IDCANCEL;
    });
    char path[300] = {};
    EXPECT_EQ(KelvoFileOpen(window, c.kind, path, sizeof path, 0), 0);
    EXPECT_EQ(filter, c.first_filter);
    EXPECT_EQ(def_ext, c.def_ext ? c.def_ext : "");
    EXPECT_TRUE(last_all);
  }
  char path[300] = {};
  EXPECT_EQ(KelvoFileOpen(window, 7, path, sizeof path, 0), 0);
}

// The Save As dialog as the user answers it: the name typed, a file type and a radio chosen,
// then OK; what the dialog showed meanwhile is kept for the checks.
struct SaveAsAnswer {
  std::string name;
  int type = -1;  // the file-type list position chosen; -1 leaves it
  int radio = 0;  // 0 leaves the radio
  bool cancel_after_refusal = false;
  // Seen in the dialog.
  bool resets_shown = false, archive_enabled = true;
  std::string label, shown_name;
  int oks = 0;
};

void AnswerSaveAs(SaveAsAnswer* answer) {
  ui::on_dialog(4010, [answer](HWND dialog) {
    if (answer->radio) kvoAutoPress(dialog, answer->radio);
    if (answer->type >= 0) kvoAutoChooseComboItem(dialog, 1136, answer->type);
    answer->resets_shown = IsWindowVisible(GetDlgItem(dialog, 4400)) != 0;
    answer->archive_enabled = IsWindowEnabled(GetDlgItem(dialog, 861)) != 0;
    char text[300] = {};
    GetDlgItemText(dialog, 1090, text, sizeof text);
    answer->label = text;
    kvoAutoTypeText(dialog, 1152, answer->name.c_str());
    kvoAutoPress(dialog, IDOK);
    ++answer->oks;
    GetDlgItemText(dialog, 1152, text, sizeof text);
    answer->shown_name = text;
    if (answer->cancel_after_refusal && kvoAutoFindDialog(4010)) kvoAutoPress(dialog, IDCANCEL);
  });
}

TEST_F(FileDialogs, SaveAsThePreviousVersionAsksWhetherToWriteIt) {
  Entity("T");
  struct Case {
    const char* label;
    int type;  // the file-type list position
    int answer;
    int32_t written;
  } cases[] = {
      {"Yes writes the previous version", 1, IDYES, 235},
      {"No writes the current version", 1, IDNO, 241},
      {"the current type asks nothing", 0, 0, 241},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SaveAsAnswer answer;
    answer.name = Path("prev" + std::to_string(c.type) + std::to_string(c.answer));
    answer.type = c.type;
    AnswerSaveAs(&answer);
    static int reply;
    reply = c.answer;
    kvoAutoClearRecord();
    kvoAutoOnMessageBox([](HWND, LPCSTR, LPCSTR, UINT, void*) { return reply; }, nullptr);
    EXPECT_EQ(ModelSaveAsDialog(window, nullptr), 4012);
    kvoAutoOnMessageBox(nullptr, nullptr);
    EXPECT_EQ(kvoAutoMessageBoxCount(), c.answer ? 1 : 0);
    EXPECT_EQ(std::string(KelvoGetFileName(window)), answer.name + ".KV1");
    EXPECT_FALSE(answer.resets_shown);
    EXPECT_FALSE(answer.archive_enabled);  // no archive
    ASSERT_EQ(KV1SaveFile(window), 1);
    Bytes bytes = ReadAll(answer.name + ".KV1");
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), c.written == 235 ? "V2.35" : "V2.41");
  }
}

// Each file form gives the name its extension; the resets button belongs to the two
// dictionary forms; the folder form makes a relative folder inside the current folder and
// names a file in it.
TEST_F(FileDialogs, SaveAsGivesEachFormItsExtensionOrFolder) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  struct Case {
    int radio;
    std::string typed, file_name;
    bool resets;
  } cases[] = {
      {4012, "orders", Path("orders.KV1"), false},
      {4013, "orders.kv1", Path("orders.KVX"), true},
      {4014, "orders", Path("orders.KVX"), true},
      {4016, "orders", Path("orders.KVT"), false},
      {4015, "dictionary", Path("dictionary/delme.dbf"), false},
      {4015, "", dir + "/delme.dbf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.radio) + " " + c.typed);
    SaveAsAnswer answer;
    answer.name = c.typed;
    answer.radio = c.radio;
    AnswerSaveAs(&answer);
    kvoAutoClearRecord();
    EXPECT_EQ(ModelSaveAsDialog(window, nullptr), c.radio);
    EXPECT_EQ(std::string(KelvoGetFileName(window)), c.file_name);
    EXPECT_EQ(answer.resets_shown, c.resets);
    EXPECT_EQ(answer.label, c.radio == 4015 ? "&Folder name:" : "File &name:");
    EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("dictionary")));
  ASSERT_EQ(chdir(cwd), 0);
}

// The host's top-level window is asked whether the name may be used: a refusal shows the
// message with the name and keeps the dialog open.
TEST_F(FileDialogs, SaveAsAsksTheHostWhetherTheNameMayBeUsed) {
  static int accept;
  WNDCLASS frame_class{};
  frame_class.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == KVO_MSG_SAVE_AS_NAME) return accept;
    return DefWindowProc(w, m, wp, lp);
  };
  frame_class.lpszClassName = "KelvoSaveAsTestFrame";
  RegisterClass(&frame_class);
  HWND frame = CreateWindow("KelvoSaveAsTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  SetParent(window, frame);
  for (int answer_of_host : {0, 1}) {
    SCOPED_TRACE(answer_of_host);
    accept = answer_of_host;
    SaveAsAnswer answer;
    answer.name = Path("host" + std::to_string(answer_of_host));
    answer.cancel_after_refusal = true;
    AnswerSaveAs(&answer);
    kvoAutoClearRecord();
    EXPECT_EQ(ModelSaveAsDialog(window, nullptr), answer_of_host ? 4012 : 0);
    ASSERT_EQ(kvoAutoMessageBoxCount(), answer_of_host ? 0 : 1);
    if (!answer_of_host) {
      EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find(answer.name), std::string::npos);
    }
  }
  SetParent(window, nullptr);
  DestroyWindow(frame);
}

// The save dialog without a pattern is the folder dialog: a folder typed (relative to the
// folder shown, made when missing) or opened with a double click goes into the last-path
// buffer; the remember box is offered only when asked for; Cancel gives nothing. The current
// folder is the same afterwards.
TEST_F(FileDialogs, TheFolderDialogChoosesOrMakesAFolder) {
  std::filesystem::create_directory(Path("base"));
  std::filesystem::create_directory(Path("base/old"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  struct Case {
    const char* label;
    std::string typed;  // empty: the folder "old" is opened with a double click
    bool remember_asked, remember_checked, cancel;
    std::string folder;  // in the last-path buffer, with its separator
  } cases[] = {
      {"a new folder typed", "made", false, false, false, Path("base/made/")},
      {"a folder opened", "", true, true, false, Path("base/old/")},
      {"Cancel", "x", true, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LastPathSet(Path("base/file.txt").c_str());
    bool remember_shown = false;
    std::string prompt;
    ui::on_dialog(4022, [&](HWND dialog) {
      char text[300] = {};
      GetDlgItemText(dialog, 194, text, sizeof text);
      prompt = text;
      remember_shown = IsWindowVisible(GetDlgItem(dialog, 5500)) != 0;
      if (c.typed.empty()) {
        int at = static_cast<int>(SendDlgItemMessage(dialog, 30004, LB_FINDSTRINGEXACT,
                                                     static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>("old")));
        kvoAutoClickListItem(dialog, 30004, at, TRUE);
      } else {
        kvoAutoTypeText(dialog, 1152, c.typed.c_str());
      }
      if (remember_shown && !c.remember_checked) kvoAutoPress(dialog, 5500);
      kvoAutoPress(dialog, c.cancel ? IDCANCEL : IDOK);
    });
    int chosen = FileSaveAsDialog(nullptr, "Where to?", c.remember_asked ? 1 : 0, window, 0, 0);
    EXPECT_EQ(chosen, c.cancel ? 0 : 1);
    EXPECT_EQ(prompt, "Where to?");
    EXPECT_EQ(remember_shown, c.remember_asked);
    if (!c.cancel) {
      EXPECT_EQ(std::string(FileDialogGetLastPath()), c.folder);
      EXPECT_TRUE(std::filesystem::is_directory(c.folder));
      EXPECT_EQ(FileSaveAsRemember(), c.remember_checked ? 1 : 0);
    }
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, cwd);
  }
}

// The save dialog's hook keeps its remember box in step with the flag and greys the texts.
TEST_F(FileDialogs, TheSaveDialogsHookKeepsTheRememberBoxAndGreysItsTexts) {
  struct Run {
    bool checked_at_start = false, checked_after = false;
    INT_PTR brush = 0;
  } run;
  ui::on_dialog(4003, [&](HWND dialog) {
    run.checked_at_start = IsDlgButtonChecked(dialog, 4004) == BST_CHECKED;
    kvoAutoPress(dialog, 4004);
    run.checked_after = FileSaveAsRemember() != 0;
    HDC dc = GetDC(dialog);
    run.brush = static_cast<INT_PTR>(
        SendMessage(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0));
    ReleaseDC(dialog, dc);
    kvoAutoPress(dialog, IDCANCEL);
  });
  DLGPROC proc = [](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
      EndDialog(d, 0);
      return TRUE;
    }
    return static_cast<INT_PTR>(FileSaveAsHook(d, m, w, l));
  };
  KelvoRunDialogParam(window, proc, 4003, "save", 0);
  EXPECT_FALSE(run.checked_at_start);
  EXPECT_TRUE(run.checked_after);
  EXPECT_EQ(run.brush, reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH)));
}

TEST_F(FileDialogs, TheFolderPickerGivesTheFolderOfWhatWasTyped) {
  std::filesystem::create_directory(Path("sub"));
  WriteAll(Path("sub/file.txt"), Bytes{'x'});
  struct Case {
    const char* label;
    std::string typed;
    std::string folder;  // empty: refused
  } cases[] = {
      {"a folder", Path("sub"), Path("sub")},
      {"an existing file", Path("sub/file.txt"), Path("sub")},
      {"a pattern", Path("sub/*.dbf"), Path("sub")},
      {"no such folder", Path("none/x"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvoAutoClearRecord();
    int asked = 0;
    ui::on_file_dialog([&](KvoFileDialogView& v) {
      if (asked++ > 0) return IDCANCEL;
      EXPECT_STREQ(v.title, "Choose the folder");
      std::snprintf(v.file, sizeof v.file, "%s", c.typed.c_str());
      return IDOK;
    });
    char buffer[300] = "Choose the folder";
    EXPECT_EQ(kvoPickDir(window, buffer, sizeof buffer), c.folder.empty() ? 0 : 1);
    if (!c.folder.empty()) {
      EXPECT_EQ(std::string(buffer), c.folder);
      EXPECT_EQ(std::string(FileDialogGetLastPath()), c.folder + "/");
      EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
    } else {
      ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
      EXPECT_NE(std::string(kvoAutoMessageBoxAt(0)->text).find(c.typed), std::string::npos);
    }
  }
  LastPathSet("/a/b/c.txt");
  EXPECT_STREQ(LastPathGetDir(), "/a/b/");
}

TEST_F(FileDialogs, TheOverwriteQuestionCentresItsButtonsSevenPixelsApart) {
  struct Case {
    int button;
    int answer;
  } cases[] = {{IDYES, 6}, {16371, 10}, {IDNO, 7}, {IDCANCEL, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::vector<RECT> buttons;
    RECT text{}, client{};
    ui::on_dialog(16370, [&](HWND dialog) {
      for (int id : {IDYES, 16371, IDNO, IDCANCEL}) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        buttons.push_back(r);
      }
      GetWindowRect(GetDlgItem(dialog, 16372), &text);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&text), 2);
      GetClientRect(dialog, &client);
      char shown[200] = {};
      GetDlgItemText(dialog, 16372, shown, sizeof shown);
      EXPECT_STREQ(shown, "Replace orders.sql?");
      ui::press(dialog, c.button);
    });
    EXPECT_EQ(OverwritePrompt(window, "Replace orders.sql?"), c.answer);
    ASSERT_EQ(buttons.size(), 4u);
    for (size_t i = 1; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i].left - buttons[i - 1].right, 7);
      EXPECT_EQ(buttons[i].top, buttons[0].top);
    }
    // Centred under the content, 15 pixels below the message.
    int content = std::max<int>(text.right, buttons[3].right - buttons[0].left);
    EXPECT_EQ(buttons[0].left, (content - (buttons[3].right - buttons[0].left)) / 2 + 15);
    EXPECT_GE(buttons[0].top, text.bottom + 15);
  }
}

TEST_F(FileDialogs, TheFileNameTakesTheExtensionOfItsForm) {
  struct Case {
    const char* name;
    const char* ext;
    const char* result;
  } cases[] = {
      {"/m/orders", ".KV1", "/m/orders.KV1"},
      {"/m/orders.kvx", ".KV1", "/m/orders.KV1"},
      {"/m/orders.kv1", ".KV1", "/m/orders.kv1"},  // the user's spelling of the same
      {"/m.d/orders", ".KVT", "/m.d/orders.KVT"},
  };
  for (const Case& c : cases) {
    KelvoSetFileName(window, c.name);
    ModelFileSetExtension(window, c.ext);
    EXPECT_STREQ(KelvoGetFileName(window), c.result) << c.name;
  }
}

}  // namespace
}  // namespace persist_test

namespace persist_test {
namespace {

// The Save As and folder dialogs carry the context-help item in their system menus, once,
// and choosing it opens help without closing the dialog.
TEST_F(FileDialogs, TheSaveAsAndFolderDialogsOfferContextHelpInTheirSystemMenus) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  for (int template_id : {4010, 4022}) {
    SCOPED_TRACE(template_id);
    int items = -1;
    bool open_after_help = false;
    ui::on_dialog(template_id, [&](HWND dialog) {
      HMENU menu = GetSystemMenu(dialog, FALSE);
      ASSERT_NE(menu, nullptr);
      items = 0;
      for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == 2003) ++items;
      kvoAutoSystemCommand(dialog, 2003);
      open_after_help = IsWindow(dialog) != 0;
      kvoAutoPress(dialog, IDCANCEL);
    });
    if (template_id == 4010)
      EXPECT_EQ(ModelSaveAsDialog(window, nullptr), 0);
    else
      EXPECT_EQ(FileSaveAsDialog(nullptr, "Where?", 0, window, 0, 0), 0);
    EXPECT_EQ(items, 1);
    EXPECT_TRUE(open_after_help);
  }
  ASSERT_EQ(chdir(cwd), 0);
}

// An archived model file's extension has the archive's mark k places from its end; the
// open dialog recognises those names only while an archive is there.
TEST_F(FileDialogs, ArchivedExtensionsCarryTheMarkAtTheArchivesPlace) {
  struct Case {
    int k;
    std::vector<std::string> extensions;
  } cases[] = {
      {-1, {}},
      {0, {".kvv", ".kvv"}},
      {1, {".kv1", ".kvx"}},
      {2, {".vv1", ".vvx"}},
      {3, {"vkv1", "vkvx"}},
      {4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(ArchiveExtensions(c.k), c.extensions);
  }
  // Without an archive a model name is opened as typed.
  WriteAll(Path("held.kvv"), Bytes{'x'});
  bool stay = true;
  EXPECT_EQ(FileOpenHook(0, std::string("x\0*.x\0", 6), 1, Path("held.kvv"), window, &stay),
            Path("held.kvv"));
  EXPECT_FALSE(stay);
}

}  // namespace
}  // namespace persist_test
