/*
 * Lets the engine fail under both reactions, the screen window and the default message, each in
 * the child process of a death test. The parent sees just the exit code and stderr, so everything
 * to be checked has to come out there.
 */
#include "letters/engine_fail.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "letters/record_file.hpp"
#include "platform/keys.hpp"
#include "support/test_support.hpp"

namespace {

using EngineFailScreenTest = support::HeadlessTest;

// The error window shows the status under its title; one key ends the program with exit code 0.
TEST_F(EngineFailScreenTest, ShowsTheStatusWaitsForAKeyAndEndsTheProgram) {
  const auto run = [this] {
    letters::InstallScreenEngineFail();
    // The queued call comes before the Enter, so it reads the screen while the window is still up.
    // It prints what it saw because a failed expectation in the child would not reach the parent.
    Keys({platform::Call([] {
            const std::string title = support::RowText(13, 5, 36);
            const std::string status = support::TrimRight(support::RowText(15, 6, 35));
            const bool titleOk = title == "╔TA E!═════════════════════════╗";
            std::fprintf(stderr, "title=%d status=[%s]\n", titleOk, status.c_str());
          }),
          platform::Key(platform::KeyEnter)});
    letters::Engine().EngineStatus = 1003;
    letters::EngineFail();
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "title=1 status=\\[ 1003: E!\\]");
}

TEST(EngineFail, TheDefaultReactionPrintsTheStatusAndFails) {
  // An empty handler selects the default reaction.
  letters::SetEngineFailHandler({});
  letters::EngineFailFile().clear();   // no file known
  letters::Engine().EngineStatus = letters::StatusDamagedPage;
  EXPECT_EXIT(letters::EngineFail(), ::testing::ExitedWithCode(1), "Kartei-Fehler 1007: Indexdatei beschädigt");
}

}  // namespace
