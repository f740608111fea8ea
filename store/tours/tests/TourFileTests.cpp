/*
 * Checks how the store reads and writes its tour file, through real files in a temporary folder.
 * Most tests load a text or a missing path, then compare the result code, the error text, the
 * model and sometimes the saved bytes. The order of calls matters: Load sets the path that Save
 * writes to, and a success does not reset the last error text. Some tests reuse one store for
 * several loads, so they also show what a new Load clears.
 */
#include "testsupport/TempFolder.h"
#include "XMLChannel.h"
#include "XMLItemTask.h"
#include "XMLMonitorScheme.h"
#include "XMLPlan.h"
#include "XMLProject.h"
#include "XMLTask.h"
#include "XMLWindow.h"
#include "XmlStoreResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TourPlanFile : public ::testing::Test {
protected:
    TempFolder folder;
    // Members are initialised in the order of declaration, so `folder` has to stand before `path`.
    std::string path = folder.File(XMLMonitorScheme::kFileName);
    XMLMonitorScheme store;

    // Overwrites the same file each time and returns the result of Load, so a test can run several
    // texts through one store.
    int LoadText(const std::string& text)
    {
        TempFolder::Write(path, text);
        return store.Load(path.c_str());
    }
};

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

}  // namespace

TEST_F(TourPlanFile, EmptyStoreAndSaveBeforeLoad)
{
    // Save takes no path of its own, so it is refused until a Load has supplied one.
    EXPECT_EQ(store.Save(), XML_STORE_INVALID_PARAM);
    EXPECT_STREQ(store.LastError(), "Invalid Param");
    EXPECT_EQ(store.Load(path.c_str()), XML_STORE_FILE_FAILED) << "no file at the first start";
    EXPECT_STREQ(store.LastError(), "Load File Failed");
    // The failed Load has still stored the path, so this Save creates the file.
    ASSERT_EQ(store.Save(), XML_STORE_OK);
    EXPECT_EQ(TempFolder::Read(path), std::string(kDeclaration) + "<MonitorScheme />\n");
    EXPECT_STREQ(store.LastError(), "Load File Failed") << "a success leaves the text";
    // Without Plans the counter is not kept, so plans are numbered from 1 again.
    ASSERT_EQ(store.Load(path.c_str()), XML_STORE_OK);
    EXPECT_EQ(store.AddPlan("new")->GetId(), 1);
}

TEST_F(TourPlanFile, FullStoreIsWrittenAsTinyXmlPrintsIt)
{
    ASSERT_EQ(store.Load(path.c_str()), XML_STORE_FILE_FAILED);
    // The name holds an ampersand and double quotes. The expected text puts this attribute in
    // single quotes and still writes the inner quotes as entities.
    XMLPlan* plan = store.AddPlan("Lobby & \"gate\"");
    // The id 0 is replaced when AddTask numbers the task, hence id 1 in the expected text.
    auto* task = new XMLTask(0, "Morning", 4, 30);
    // Slots count from 0 but wndNO from 1, so slot 0 is written as window 1.
    task->GetWindow(0)->AddChannel(12, 0, 1, 10, 0);
    task->GetWindow(0)->AddChannel(12, 1, 2, 15, 0);
    task->GetWindow(9)->AddChannel(5, 5, 1, 1, 0);   // beyond the window count: not written
    plan->AddTask(task);
    XMLProject* project = store.AddProject("Weekdays");
    project->AddItem(plan->GetId(), 480, 1020);
    // As a 32-bit unsigned number -1 is 4294967295, the beginTime expected below.
    project->AddItem(plan->GetId(), -1, 0);   // minutes are written unsigned
    ASSERT_EQ(store.Save(), XML_STORE_OK);
    // The whole file is compared, so indentation, attribute order and the empty windows 2 to 4 are
    // part of what is checked.
    const std::string expected = std::string(kDeclaration) +
        "<MonitorScheme>\n"
        "    <Plans idCreator=\"1\">\n"
        "        <Plan idPlan=\"1\" name='Lobby &amp; &quot;gate&quot;'>\n"
        "            <Task id=\"1\" name=\"Morning\" windows=\"4\" time=\"30\">\n"
        "                <Window wndNO=\"1\">\n"
        "                    <Channel id=\"12\" no=\"0\" subStream=\"1\" timeSpan=\"10\" presetPos=\"0\" />\n"
        "                    <Channel id=\"12\" no=\"1\" subStream=\"2\" timeSpan=\"15\" presetPos=\"0\" />\n"
        "                </Window>\n"
        "                <Window wndNO=\"2\" />\n"
        "                <Window wndNO=\"3\" />\n"
        "                <Window wndNO=\"4\" />\n"
        "            </Task>\n"
        "        </Plan>\n"
        "    </Plans>\n"
        "    <Projects>\n"
        "        <Project name=\"Weekdays\">\n"
        "            <ITask id=\"1\" beginTime=\"480\" endTime=\"1020\" />\n"
        "            <ITask id=\"1\" beginTime=\"4294967295\" endTime=\"0\" />\n"
        "        </Project>\n"
        "    </Projects>\n"
        "</MonitorScheme>\n";
    EXPECT_EQ(TempFolder::Read(path), expected);

    // A second store reads the file and writes it again. The same text must come out, including
    // the beginTime that was -1.
    XMLMonitorScheme again;
    ASSERT_EQ(again.Load(path.c_str()), XML_STORE_OK);
    ASSERT_EQ(again.Save(), XML_STORE_OK);
    EXPECT_EQ(TempFolder::Read(path), expected);
}

TEST_F(TourPlanFile, ReadingRenumbersTasksAndKeepsPlanIdsAndTheCounter)
{
    // The input mixes task ids 7, 3 and 9, window numbers on both sides of the range 1 to 64, a
    // window above its task's count, and a plan id too large for a signed byte.
    ASSERT_EQ(LoadText("<MonitorScheme><Plans idCreator=\"300\">"
                       "<Plan idPlan=\"-56\" name=\"p\">"
                       "<Task id=\"7\" name=\"a\" windows=\"4\" time=\"1\">"
                       "<Window wndNO=\"0\"><Channel id=\"1\" no=\"0\" subStream=\"1\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                       "<Window wndNO=\"65\"><Channel id=\"1\" no=\"0\" subStream=\"1\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                       "<Window wndNO=\"9\"><Channel id=\"4\" no=\"2\" subStream=\"2\" timeSpan=\"8\" presetPos=\"-1\"/></Window>"
                       "</Task>"
                       "<Task id=\"3\" name=\"b\" windows=\"1\" time=\"1\"/>"
                       "<Task id=\"9\" name=\"c\" windows=\"70\" time=\"1\"/>"
                       "</Plan><Plan idPlan=\"300\" name=\"q\"/></Plans></MonitorScheme>"),
              XML_STORE_OK);
    EXPECT_EQ(store.idCreator, 300u);
    XMLPlan* plan = store.GetPlan(-56);
    ASSERT_NE(plan, nullptr);
    // 300 - 256 = 44, which fits the signed byte that holds a plan id.
    EXPECT_NE(store.GetPlan(44), nullptr) << "300 keeps its low 8 bits";
    std::vector<unsigned> ids;
    for (XMLTask* t = plan->FirstTask(); t; t = plan->NextTask())
        ids.push_back(t->GetId());
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3}));
    // The loop above has run the shared cursor to the end; FirstTask starts again at the front.
    XMLTask* first = plan->FirstTask();
    EXPECT_EQ(first->GetWindow(0)->GetChannelCount(), 0) << "wndNO 0 is skipped";
    EXPECT_EQ(first->GetWindow(8)->GetChannelCount(), 1) << "wndNO 9 lands in window 8";
    EXPECT_EQ(plan->Tasks().back()->windows, 70) << "a count above 64 stays as read";

    ASSERT_EQ(store.Save(), XML_STORE_OK);
    const std::string saved = TempFolder::Read(path);
    EXPECT_NE(saved.find("<Plans idCreator=\"300\">"), std::string::npos);
    EXPECT_NE(saved.find("<Plan idPlan=\"-56\" name=\"p\">"), std::string::npos);
    // The task of 70 windows also writes a wndNO 9, so a search of the whole file would find that
    // one. The text of the first task is cut out and searched alone.
    const size_t firstTask = saved.find("<Task id=\"1\"");
    const std::string firstTaskText = saved.substr(firstTask, saved.find("</Task>", firstTask) - firstTask);
    EXPECT_EQ(firstTaskText.find("wndNO=\"9\""), std::string::npos) << "window 8 lies beyond the count of 4";
    EXPECT_NE(saved.find("wndNO=\"64\""), std::string::npos) << "the task of 70 windows writes its 64 slots";
    EXPECT_EQ(saved.find("wndNO=\"65\""), std::string::npos);
}

// Reading stops at the first element that lacks an attribute, and what was read before it stays in
// the store. In the third case task "u" has no time, so plan "b" keeps just "t", and "v" after it
// is not read. In the fourth case the task stays although a channel inside it is incomplete, and
// in the last one the project stays without its full item.
TEST_F(TourPlanFile, AMissingAttributeStopsTheReading)
{
    struct Case {
        std::string text;
        std::string missing;
        size_t plans;
        // Number of tasks in the last plan read; not checked when there is no plan.
        size_t tasksOfLast;
        size_t projects;
    } cases[] = {
        {"<MonitorScheme><Plans><Plan idPlan=\"1\" name=\"a\"/></Plans></MonitorScheme>", "idCreator", 0, 0, 0},
        {"<MonitorScheme><Plans idCreator=\"2\"><Plan idPlan=\"1\" name=\"a\"/><Plan name=\"b\"/></Plans></MonitorScheme>",
         "idPlan", 1, 0, 0},
        {"<MonitorScheme><Plans idCreator=\"2\"><Plan idPlan=\"1\" name=\"a\"/><Plan idPlan=\"2\" name=\"b\">"
         "<Task id=\"1\" name=\"t\" windows=\"4\" time=\"5\"/><Task id=\"2\" name=\"u\" windows=\"4\"/>"
         "<Task id=\"3\" name=\"v\" windows=\"4\" time=\"5\"/></Plan></Plans></MonitorScheme>",
         "time", 2, 1, 0},
        {"<MonitorScheme><Plans idCreator=\"1\"><Plan idPlan=\"1\" name=\"a\"><Task id=\"1\" name=\"t\" windows=\"4\" "
         "time=\"5\"><Window wndNO=\"1\"><Channel id=\"1\" no=\"0\" subStream=\"1\" presetPos=\"0\"/></Window></Task>"
         "</Plan></Plans></MonitorScheme>",
         "timeSpan", 1, 1, 0},
        {"<MonitorScheme><Projects><Project name=\"p\"><ITask id=\"1\" beginTime=\"0\"/></Project></Projects>"
         "</MonitorScheme>",
         "endTime", 0, 0, 1},
    };
    // One store takes all the cases in turn, so the counts would also be wrong if content of the
    // case before were left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        EXPECT_EQ(LoadText(c.text), XML_STORE_NO_ATTRIBUTE);
        EXPECT_EQ(std::string(store.LastError()), "Not Found Attribute=[" + c.missing + "]");
        EXPECT_EQ(store.Plans().size(), c.plans);
        // back() must not be called on an empty list, and the first and last cases leave no plans.
        if (!store.Plans().empty())
            EXPECT_EQ(store.Plans().back()->Tasks().size(), c.tasksOfLast);
        EXPECT_EQ(store.Projects().size(), c.projects);
    }
}

TEST_F(TourPlanFile, LoadFailuresLeaveAnEmptyStoreWithThePath)
{
    // A file that holds something the store cannot read whole is kept: the save after it is refused.
    struct Case {
        const char* text;
        int result;
        const char* error;
        // What a Save straight after this Load must return.
        int save;
    } cases[] = {
        {"<MonitorScheme><Plans", XML_STORE_FILE_FAILED, "Load File Failed", XML_STORE_FILE_FAILED},
        {"<Other/>", XML_STORE_NO_ROOT, "Not Found Root Node", XML_STORE_FILE_FAILED},
        {"<MonitorScheme><Projects><Project name=\"caf\xe9\"/></Projects></MonitorScheme>", XML_STORE_FILE_FAILED,
         "Load File Failed", XML_STORE_FILE_FAILED},
        {"", XML_STORE_FILE_FAILED, "Load File Failed", XML_STORE_OK},
        {"<MonitorScheme><Plans idCreator=\"4\"/></MonitorScheme>", XML_STORE_OK, "", XML_STORE_OK},
    };
    // The third text holds the single byte E9 inside a name, which is not valid UTF-8 there, and
    // the whole file is refused for it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Gives the store a plan and a project to lose, so that the empty lists below show that
        // Load cleared them, also when it failed.
        store.AddPlan("stale");
        store.AddProject("stale");
        EXPECT_EQ(LoadText(c.text), c.result);
        // A success leaves the text of an earlier failure in place, so the text is compared just
        // where the case names one.
        if (c.error[0])
            EXPECT_STREQ(store.LastError(), c.error);
        EXPECT_TRUE(store.Plans().empty());
        EXPECT_TRUE(store.Projects().empty());
        EXPECT_STREQ(store.Path(), path.c_str());
        if (c.save != XML_STORE_OK) {
            // With a plan in the store a Save that went through would change the file, so the
            // unchanged text proves the refusal.
            store.AddPlan("new");
            EXPECT_EQ(store.Save(), c.save);
            EXPECT_EQ(TempFolder::Read(path), c.text);
            store.ClearPlans();
        }
    }
    // The value comes from the last case, the one that loads.
    EXPECT_EQ(store.idCreator, 4u);
    EXPECT_EQ(store.Load(nullptr), XML_STORE_INVALID_PARAM);
    // Both refused paths, the null one and this one of 300 characters, leave the stored path as it
    // was.
    EXPECT_EQ(store.Load(std::string(300, 'x').c_str()), XML_STORE_INVALID_PARAM);
    EXPECT_STREQ(store.Path(), path.c_str());
}

TEST_F(TourPlanFile, FailedSaveIsReported)
{
    const std::string missing = folder.File("gone/") + XMLMonitorScheme::kFileName;
    // The result is ignored: this call is here to store a path whose folder the test does not
    // create.
    store.Load(missing.c_str());
    store.AddPlan("kept");
    EXPECT_EQ(store.Save(), XML_STORE_FILE_FAILED);
    EXPECT_STREQ(store.LastError(), "Save File Failed");
    // The plan outlives the failed Save, so the caller can try again.
    EXPECT_EQ(store.Plans().size(), 1u);
}
