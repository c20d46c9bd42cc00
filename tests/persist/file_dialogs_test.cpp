// The model file dialogs as the user answers them: the open dialog of each kind, a name
// typed without extension taking the one of the file type chosen, and Save As in the
// previous version's form.
#include <algorithm>
#include <cstring>

#include "kelvo/win_dialog.h"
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

TEST_F(FileDialogs, SaveAsThePreviousVersionAsksWhetherToWriteIt) {
  Entity("T");
  struct Case {
    const char* label;
    int answer;
    int32_t written;
  } cases[] = {
      {"Yes writes the previous version", IDYES, 235},
      {"No writes the current version", IDNO, 241},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string name = Path(std::string("prev") + std::to_string(c.answer));
    ui::on_file_dialog([&](KvoFileDialogView& v) {
      std::snprintf(v.file, sizeof v.file, "%s", name.c_str());
      v.filter_index = 2;  // the previous version's entry
      return IDOK;
    });
    static int answer;
    answer = c.answer;
    kvoAutoOnMessageBox([](HWND, LPCSTR, LPCSTR, UINT, void*) { return answer; }, nullptr);
    EXPECT_EQ(ModelSaveAsDialog(window, nullptr), 4012);
    kvoAutoOnMessageBox(nullptr, nullptr);
    ASSERT_EQ(KV1SaveFile(window), 1);
    Bytes bytes = ReadAll(name + ".KV1");
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), c.written == 235 ? "V2.35" : "V2.41");
  }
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
