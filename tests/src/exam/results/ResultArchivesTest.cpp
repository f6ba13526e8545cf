// The result archives in the cached-info folder: their names, what a second result of the same
// name does, what counts as waiting, and that a damaged file neither counts nor stops a pass.
#include <gtest/gtest.h>

#include "ResultsTestSupport.h"

using base::Value;

namespace {

class ResultArchivesTest : public resultstest::ResultsWorld {};

TEST_F(ResultArchivesTest, NamesAndReplacementFollowTheKindOfResult) {
    // Two practice results of a course within one second share a file: the later one wins.
    savePractice("c1", 1700000000, 60);
    const std::string path = savePractice("c1", 1700000000, 90);
    EXPECT_EQ(path, folder + "/c1-1700000000.testResult");
    const auto back = base::KeyedArchive::unarchiveObjectOfFile<TestResultInfo>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->score, 90);
    EXPECT_EQ(back->timeStamp, 1700000000);
    EXPECT_EQ(back->type, "m1");

    // The answers of a second exam while the first still wait get a file of their own, so
    // neither is lost; listening answers have their own name.
    EXPECT_EQ(results().saveExamResult(answers("c1", true, "q1")), folder + "/c1.examResult");
    EXPECT_EQ(results().saveExamResult(answers("c1", true, "q2")), folder + "/c1-2.examResult");
    EXPECT_EQ(results().saveExamResult(answers("c1", false, "q3")), folder + "/c1.listenResult");
    const auto first =
        base::KeyedArchive::unarchiveObjectOfFile<ExamResultInfo>(folder + "/c1.examResult");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->answerResult.at(0).get("question").stringValue(), "q1");
    EXPECT_TRUE(first->isExam);

    results().removeCachedExamFileByCategoryId_isExam("c1", false);
    EXPECT_FALSE(base::FileManager::exists(folder + "/c1.listenResult"));
    EXPECT_TRUE(base::FileManager::exists(folder + "/c1.examResult"));
    // A course id that is not one path component names no file.
    EXPECT_FALSE(results().saveExamResult(answers("../c1", true, "q")));
    EXPECT_FALSE(results().saveTestResult(*practice("a/b", 1)));
}

// A pass reads back whatever the folder holds: answers that are not plain values (here the
// result itself, a loop that would keep both alive for ever) read back as no answers.
TEST_F(ResultArchivesTest, AnswersHoldingAnObjectReadBackEmpty) {
    ExamResultInfo::registerForArchiving();
    auto info = std::make_shared<ExamResultInfo>(answers("c1", true, "q1"));
    info->answerResult.append(Value(std::shared_ptr<base::Object>(info)));
    const base::Bytes bytes = base::KeyedArchive::archivedDataWithRootObject(info);
    info->answerResult = Value::array();
    ASSERT_FALSE(bytes.empty());
    const auto back = base::KeyedArchive::unarchiveObjectOf<ExamResultInfo>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->categoryId, "c1");
    EXPECT_EQ(back->answerResult.count(), 0u);
}

TEST_F(ResultArchivesTest, OnlySendableResultFilesCount) {
    savePractice("c1", 1700000000);
    ASSERT_TRUE(results().saveExamResult(answers("c2", true, "q")));
    // Below a sub-folder too.
    ASSERT_TRUE(base::KeyedArchive::archiveRootObject_toFile(
        std::make_shared<ExamResultInfo>(answers("c3", false, "q")),
        folder + "/old/c3.listenResult"));
    // Not counted: another extension (case counts), a damaged file, a negative score, rows.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(folder + "/c4.TESTRESULT", "x"));
    ASSERT_TRUE(base::FileManager::writeFileAtomically(folder + "/c5.examResult", "damaged"));
    savePractice("c6", 1700000000, -1);
    saveRow(0, 10);
    EXPECT_EQ(results().getPreparedTestResultCount(), 3);

    // The damaged file does not stop a pass; it stays where it is.
    results().submit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(results().getPreparedTestResultCount(), 0);
    EXPECT_TRUE(base::FileManager::exists(folder + "/c5.examResult"));
    EXPECT_EQ(server_.submissions().taken().size(), 4u);
}

}  // namespace
