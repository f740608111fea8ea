#!/usr/bin/env python3
"""The layer check on small trees of its own: what it must refuse and what it must let through."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "layers.py")
sys.path.insert(0, os.path.join(HERE, ".."))
import layers  # noqa: E402


def run_on(files):
    """Writes the files into a fresh tree and runs the script on it: (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_includes_are_judged_by_the_layers_of_both_ends(self):
        cases = [
            # (what, files, refused)
            ("a store file naming a page header by path",
             {"pages/tours/CTaskItem.h": "", "store/XMLPlan.cpp": '#include "pages/tours/CTaskItem.h"\n'}, True),
            ("a bare name that only a higher folder holds",
             {"mainwindow/FatherTabWidget.h": "", "app/IPCServer.cpp": '#include "FatherTabWidget.h"\n'}, True),
            ("the core including the store",
             {"store/DeviceInfo.h": "", "app/CHostMainWindow.cpp": '#  include "store/DeviceInfo.h"\n'}, True),
            ("product code including a test helper",
             {"testsupport/TempFolder.h": "", "logic/CLogicMdl.cpp": '#include "testsupport/TempFolder.h"\n'}, True),
            ("a page including the main window",
             {"mainwindow/tab_type.h": "", "pages/alarms/CAlarmEventDialog.cpp": '#include "mainwindow/tab_type.h"\n'},
             True),
            ("a page including the store by a bare name",
             {"store/users/XMLUserInfo.h": "", "pages/users/CUsersWidget.cpp": '#include "XMLUserInfo.h"\n'}, False),
            ("two pages side by side",
             {"pages/devices/CDeviceTexts.h": "", "pages/recordplan/CChannelWidget.cpp": '#include "pages/devices/CDeviceTexts.h"\n'},
             False),
            ("a header beside the file",
             {"store/logs/CLogTime.h": "", "store/logs/CLogDatabase.cpp": '#include "CLogTime.h"\n'}, False),
            ("a test of the core reaching the main window",
             {"mainwindow/FatherTabWidget.h": "", "app/tests/HostTests.cpp": '#include "mainwindow/FatherTabWidget.h"\n'},
             False),
            ("a system header and a header of no folder of ours",
             {"logic/CLogicMdl.cpp": '#include <QObject>\n#include "Configure.h"\n'}, False),
        ]
        for what, files, refused in cases:
            code, output = run_on(files)
            self.assertEqual(code != 0, refused, "%s:\n%s" % (what, output))
            self.assertIn("0 platform", output, what)

    def test_the_report_names_the_file_the_line_and_both_layers(self):
        code, output = run_on({
            "pages/tours/XMLPlan.h": "",
            "logic/CProcessMonitorProject.cpp": '// tours\n#include <vector>\n#include "pages/tours/XMLPlan.h"\n',
        })
        self.assertEqual(code, 1)
        self.assertIn("logic/CProcessMonitorProject.cpp:3: logic/CProcessMonitorProject.cpp (logic) includes "
                      "pages/tours/XMLPlan.h (pages)", output)

    def test_a_folder_outside_the_table_is_refused(self):
        code, output = run_on({"newthing/CNew.cpp": "int x;\n"})
        self.assertEqual(code, 1)
        self.assertIn("newthing/CNew.cpp: in no layer of the table", output)

    def test_the_architecture_note_must_show_the_same_table(self):
        table = "\n".join(layers.table_lines())
        code, _ = run_on({"ARCHITECTURE.md": "# Layers\n\n```\n" + table + "\n```\n", "app/CA.cpp": ""})
        self.assertEqual(code, 0)
        stale = table.replace("every stored file's model", "some stored files")
        code, output = run_on({"ARCHITECTURE.md": "```\n" + stale + "\n```\n", "app/CA.cpp": ""})
        self.assertEqual(code, 1)
        self.assertIn("ARCHITECTURE.md lacks the table line: 2 store", output)


if __name__ == "__main__":
    unittest.main()
