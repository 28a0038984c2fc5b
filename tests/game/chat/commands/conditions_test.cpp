// Conditions: Contains by parameter, the stat comparisons with their value readings, the
// commands that always pass, and the registry's handler per command code.
#include <typeinfo>

#include "command_fixture.h"

namespace velmora::testing {
namespace {

// Handlers fetched from the registry are asked for a yes or no on seeded progress, and the answers
// are compared with tables of parameter, value and expected result. The constructor gives each id
// a different state, so neighbouring rows differ in one fact only, such as unlocked against
// unlocked and then disabled. Reading a value is tested apart from comparing it, because a handler
// can fail on the text before it looks at the progress. The diagnostics list is checked as well,
// since some failures report a message and others are silent. The last test turns to the registry
// itself and runs the codes that fall back to None.
class ConditionTest : public CommandTest {
  protected:
    ConditionTest() {
        DataManager::SetEventContains(7);
        DataManager::SetAchievementState(3, true);
        DataManager::SetHistoryState(4, true);
        // History 5 is unlocked like 4 and then disabled, so the two ids differ only in the
        // disable flag.
        DataManager::SetHistoryState(5, true);
        DataManager::SetHistoryDisableState(5, true);
        DataManager::SetRouteState(2, true);
        DataManager::SetCharacterUnLock(1);
        DataManager::SetCharacterUnLock(2);
        // The lock has to follow the unlock: character 2 stands for one that was met and then
        // locked again, unlike character 0, which was never unlocked.
        DataManager::SetCharacterLock(2);
        DataManager::SetCharacterStat(1, 40);
        // Equal to character 1 on purpose, so that pair comparisons have a tie: "1,2" must pass
        // for Is and BiggerOrEqual but fail for Bigger and Less.
        DataManager::SetCharacterStat(2, 40);
        DataManager::SetCharacterStat(3, 55);  // character 0 keeps the default 50
        // Seeding ran after the base constructor had cleared the list, so it is cleared again.
        engine::DiagnosticsLog::Ins().Clear();
    }
};

TEST_F(ConditionTest, ContainsTestsWhatItsParameterNames) {
    const struct {
        Parameter param;
        const char* value;
        bool passes;
    } cases[] = {
        {Parameter::Event, "7", true},
        {Parameter::Event, " +7 ", true},  // blanks and a sign are allowed around an integer
        {Parameter::Event, "8", false},
        {Parameter::Achievement, "3", true},
        {Parameter::Achievement, "4", false},
        {Parameter::History, "4", true},
        {Parameter::History, "5", false},  // unlocked but disabled
        {Parameter::History, "6", false},
        {Parameter::Route, "2", true},
        {Parameter::Route, "3", false},
        {Parameter::Character, "1", true},
        {Parameter::Character, "2", false},  // unlocked, then locked again
        {Parameter::Character, "0", false},  // never unlocked
        {Parameter::Character, "9", false},  // no such character
        {Parameter::Dream, "1", true},       // parameters without a test pass
        {Parameter::None, "123", true},
    };
    const ICommand& contains = dic_.Get(Command::Contains);
    for (const auto& c : cases) {
        EXPECT_EQ(contains.Condition(c.param, c.value), c.passes)
            << ParameterName(static_cast<int>(c.param)) << " '" << c.value << "'";
    }
    // A readable id that isn't found, such as character 9, is an ordinary "no" and leaves no
    // message.
    EXPECT_TRUE(Diagnostics().empty());
}

// Parameter None passes with "123" in the test above but fails here, which shows that the value is
// read before the parameter is considered.
TEST_F(ConditionTest, ContainsWithAValueThatIsNoIntegerReportsAndFails) {
    const ICommand& contains = dic_.Get(Command::Contains);
    for (const char* value : {"7a", "", "7,8", "seven"}) {
        for (Parameter param : {Parameter::Event, Parameter::None}) {
            // Cleared in each round, so the comparison below demands exactly one message from this
            // one call.
            engine::DiagnosticsLog::Ins().Clear();
            EXPECT_FALSE(contains.Condition(param, value)) << "'" << value << "'";
            // The text is compared letter for letter; the number at its end is kCurrentNode.
            EXPECT_EQ(Diagnostics(),
                      std::vector<std::string>{"CheckCondition vlaue wrong!!!/ID:10000300"});
        }
    }
}

// With Character the pair is an index and an amount, with CharToChar two indices. For Bigger,
// "3,54" therefore asks 55 > 54, and "3,1" asks 55 > 40. The list holds indices 0 to 3, so "0,4"
// asks 50 > 0.
TEST_F(ConditionTest, StatComparisonsByCharacterAndByCharacterPair) {
    // Stats: 0 -> 50, 1 -> 40, 2 -> 40, 3 -> 55; an index outside the list reads 0.
    const struct {
        Command command;
        Parameter param;
        const char* value;
        bool passes;
    } cases[] = {
        {Command::Is, Parameter::Character, "1,40", true},
        {Command::Is, Parameter::Character, "1,41", false},
        {Command::Is, Parameter::CharToChar, "1,2", true},
        {Command::Is, Parameter::CharToChar, "1,3", false},
        {Command::Bigger, Parameter::Character, "3,54", true},
        {Command::Bigger, Parameter::Character, "3,55", false},
        {Command::Bigger, Parameter::CharToChar, "3,1", true},
        {Command::Bigger, Parameter::CharToChar, "1,2", false},
        {Command::BiggerOrEqual, Parameter::Character, "3,55", true},
        {Command::BiggerOrEqual, Parameter::Character, "3,56", false},
        {Command::BiggerOrEqual, Parameter::CharToChar, "1,2", true},
        {Command::BiggerOrEqual, Parameter::CharToChar, "1,0", false},
        {Command::Less, Parameter::Character, "1,40", false},  // equal is not less
        {Command::Less, Parameter::Character, "1,41", true},
        {Command::Less, Parameter::CharToChar, "1,3", true},
        {Command::Less, Parameter::CharToChar, "1,2", false},
        {Command::LessOrEqual, Parameter::Character, "1,40", true},
        {Command::LessOrEqual, Parameter::Character, "1,39", false},
        {Command::LessOrEqual, Parameter::CharToChar, "2,1", true},
        {Command::LessOrEqual, Parameter::CharToChar, "3,1", false},
        // Characters outside the list have a stat of 0.
        {Command::Is, Parameter::Character, "9,0", true},
        {Command::Is, Parameter::Character, "-1,0", true},
        {Command::Less, Parameter::CharToChar, "9,1", true},
        {Command::Bigger, Parameter::CharToChar, "0,4", true},
        // Reading the pair.
        {Command::Is, Parameter::Character, "3, 55", true},
        {Command::Is, Parameter::Character, " 3 ,+55 ", true},
        {Command::Is, Parameter::Character, "3;55", false},
        {Command::LessOrEqual, Parameter::Character, "3;55", false},
        {Command::Is, Parameter::Character, "3,55,1", false},
        {Command::Is, Parameter::Character, "3,", false},
        {Command::Is, Parameter::Character, "", false},
        {Command::Less, Parameter::Character, "1,4 1", false},
        // Other parameters pass, but only with a readable pair.
        {Command::Is, Parameter::Event, "1,2", true},
        {Command::Bigger, Parameter::None, "1,99", true},
        {Command::Is, Parameter::Event, "1", false},
        {Command::LessOrEqual, Parameter::None, "x", false},
    };
    // Several rows would pass if their text were read loosely. "1,4 1" taken as 41 would make 40 <
    // 41 true, and "3,55,1" cut after two parts would match 55, so both must count as unreadable.
    // In the other direction, Bigger with None passes on "1,99" although 40 > 99 is false, which
    // shows that no stat is compared for that parameter.
    for (const auto& c : cases) {
        EXPECT_EQ(dic_.Get(c.command).Condition(c.param, c.value), c.passes)
            << CommandName(static_cast<int>(c.command)) << " "
            << ParameterName(static_cast<int>(c.param)) << " '" << c.value << "'";
    }
    // Differs from Contains, which reports a value it can't read.
    EXPECT_TRUE(Diagnostics().empty()) << "unreadable pairs fail silently";
}

TEST_F(ConditionTest, CommandsWithoutATestAlwaysPass) {
    // Each of the 12 commands is tried with 3 parameters and 4 values, 144 calls in all. The
    // values include "" and "x", which Contains and the comparisons reject, so passing here means
    // that the text isn't examined.
    const Command passing[] = {Command::None,      Command::Unlock, Command::Show,
                               Command::Set,       Command::Play,   Command::Stop,
                               Command::Add,       Command::Sub,    Command::Transite,
                               Command::SnapToTop, Command::Insert, Command::Disable};
    for (Command command : passing)
        for (Parameter param : {Parameter::None, Parameter::Event, Parameter::Character})
            for (const char* value : {"", "x", "1,2", "99"})
                EXPECT_TRUE(dic_.Get(command).Condition(param, value))
                    << CommandName(static_cast<int>(command)) << " '" << value << "'";
    EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(ConditionTest, EachCommandCodeHasItsOwnHandlerAndTheRestActAsNone) {
    const struct {
        Command command;
        // A reference, because std::type_info can't be copied. The objects that typeid yields live
        // until the program ends, so the table may refer to them.
        const std::type_info& handler;
    } registered[] = {
        {Command::None, typeid(Command_None)},
        {Command::Contains, typeid(Command_Contains)},
        {Command::Unlock, typeid(Command_Unlock)},
        {Command::Show, typeid(Command_Show)},
        {Command::Set, typeid(Command_Set)},
        {Command::Play, typeid(Command_Play)},
        {Command::Stop, typeid(Command_Stop)},
        {Command::Add, typeid(Command_Add)},
        {Command::Sub, typeid(Command_Sub)},
        {Command::Is, typeid(Command_Is)},
        {Command::Bigger, typeid(Command_Bigger)},
        {Command::BiggerOrEqual, typeid(Command_BiggerOrEqual)},
        {Command::Less, typeid(Command_Less)},
        {Command::LessOrEqual, typeid(Command_LessOrEqual)},
        {Command::Transite, typeid(Command_Transite)},
        {Command::SnapToTop, typeid(Command_SnapToTop)},
        {Command::Insert, typeid(Command_Insert)},
        {Command::Disable, typeid(Command_Disable)},
    };
    for (const auto& r : registered) {
        const int code = static_cast<int>(r.command);
        // Applied to a reference to a polymorphic object, typeid gives the handler's real class,
        // not ICommand.
        EXPECT_TRUE(typeid(dic_.Get(code)) == r.handler) << CommandName(code);
        // Needed beside the type check: an unregistered code also returns the None handler, so for
        // None the type alone wouldn't prove that it is registered.
        EXPECT_TRUE(dic_.HasHandler(code)) << CommandName(code);
    }

    const ICommand& none = dic_.Get(Command::None);
    for (int code : {static_cast<int>(Command::Param), 19, 99, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(dic_.HasHandler(code));
        // Compares addresses: the fallback is the registered None object itself, not a second
        // instance of its class.
        EXPECT_EQ(&dic_.Get(code), &none);
        // Acts as None: passes, changes nothing, takes its frame.
        EXPECT_TRUE(dic_.Get(code).Condition(Parameter::Event, "x"));
        // Goes through the integer overload of Start, since 19, 99 and -1 are tried as plain
        // codes.
        const auto handle = Start(code, Parameter::End, "1");
        EXPECT_TRUE(Running(handle));
        Loop().RunFrames(1);
        EXPECT_FALSE(Running(handle));
    }
    // Checked once after the loop; the list is never cleared in between, so a call made for one of
    // the four codes would still be there.
    EXPECT_TRUE(fake_.calls.empty());
    EXPECT_EQ(DataManager::Id(), kCurrentNode);
    EXPECT_TRUE(Diagnostics().empty());
}

}  // namespace
}  // namespace velmora::testing
