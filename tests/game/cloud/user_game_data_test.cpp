// The game-data service's client: request records and their member order, the request key,
// the payload, how transport outcomes become result codes, the container against a loopback
// stub, and the service configuration's sources.
#include "game/cloud/user_game_data.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/context.h"
#include "engine/loop/loop.h"
#include "engine/net/http_stub.h"
#include "engine/platform/device_info.h"
#include "game/config/api_config.h"

namespace velmora {
namespace {

// What RequestKey must give for DemoValues. It hangs on GAME_SERVICE_ID, ENCRYPTION_KEY and
// PASSWORD there and must be worked out again when one of them changes. A fixed text also requires
// the same result at each call.
constexpr const char* kDemoKey = "ZcqC8uPRsNLPiQzgnmuss+36jsTYKTeDzfRDSc2lUaYHj1JBKjmwQVgbS5wqutxO";

// One complete configuration in which only the URL varies. ENCRYPTION_KEY opens only with the
// matching PASSWORD, so changing the password alone is enough to get a failing key.
ApiValues DemoValues(const std::string& url) {
    ApiValues values;
    values.URL = url;
    values.GAME_SERVICE_ID = "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315";
    values.ENCRYPTION_KEY_ID = 13;
    values.ENCRYPTION_KEY = "kiDE9PJ3NjDOSXKEh0lEuA==";
    values.PASSWORD = "lanternfog";
    return values;
}

TEST(UserGameData, RequestsCarryTheirMembersInOrderWithEmptyAccountAndKeyId13) {
    RequestSaveData save;
    save.GameServiceId = "id";
    save.AppUUID = "uuid";
    // The save data is itself JSON but travels as a string member, with its quotes escaped, and
    // not as a nested object.
    save.GameData = R"({"autoSavedData":[1]})";
    save.Key = "key";
    save.KeyID = 13;
    save.DeviceInfo = {"model", "name", "os"};
    // Compared as text, since a parsed nlohmann::json object sorts its members and would hide a
    // changed order. Email and Password were never set and still appear, as empty strings.
    EXPECT_EQ(save.ToJson(),
              R"({"GameServiceId":"id","AppUUID":"uuid","Email":"","Password":"",)"
              R"("GameData":"{\"autoSavedData\":[1]}","Key":"key","KeyID":13,)"
              R"("DeviceInfo":{"DeviceModel":"model","DeviceType":"name","OSType":"os"}})");
    RequestLoadData load;
    load.GameServiceId = "id";
    load.AppUUID = "uuid";
    load.Key = "key";
    load.KeyID = 13;
    load.DeviceInfo = {"model", "name", "os"};
    EXPECT_EQ(
        load.ToJson(),
        R"({"GameServiceId":"id","AppUUID":"uuid","Email":"","Password":"","Key":"key",)"
        R"("KeyID":13,"DeviceInfo":{"DeviceModel":"model","DeviceType":"name","OSType":"os"}})");
}

TEST(UserGameData, AnyTextTravelsAsValidJsonAndReadsBackAsSent) {
    RequestLoadData load;
    // The last three bytes are already the UTF-8 replacement character. That is valid text and
    // must pass unchanged like the rest.
    load.Email = "\"quoted\" back\\slash \x01\n\t\xED\x95\x9C\xEF\xBF\xBD";
    load.Password = "bad \xFF byte";
    const nlohmann::json read = nlohmann::json::parse(load.ToJson());
    EXPECT_EQ(read["Email"], load.Email);
    EXPECT_EQ(read["Password"], "bad \xEF\xBF\xBD byte");  // malformed UTF-8 repaired
    // Each kind of character at every place of a long text (the scan takes sixteen bytes at a
    // time), with what it reads back as.
    const std::pair<std::string, std::string> kinds[] = {{"\"", "\""},
                                                         {"\\", "\\"},
                                                         {"\x01", "\x01"},
                                                         {"\n", "\n"},
                                                         {"\x7f", "\x7f"},
                                                         {"\xED\x95\x9C", "\xED\x95\x9C"},
                                                         {"\xFF", "\xEF\xBF\xBD"},
                                                         {"\xE3\x81", "\xEF\xBF\xBD"}};
    // The 41 positions put each piece first, last and at every offset within a group of sixteen
    // bytes. At 15, a three-byte character has one byte in the first group and two in the next,
    // and must still be read as one character.
    for (const auto& [sent, read_as] : kinds) {
        for (size_t at = 0; at <= 40; ++at) {
            RequestSaveData save;
            // The filler adds up to 40 bytes wherever the piece stands. The b after the cut-off
            // sequence E3 81 must not be swallowed with it, and the two bytes become one
            // replacement character, not two.
            save.GameData = std::string(at, 'a') + sent + std::string(40 - at, 'b');
            const nlohmann::json json = nlohmann::json::parse(save.ToJson(), nullptr, false);
            ASSERT_TRUE(json.is_object()) << at;
            EXPECT_EQ(json["GameData"], std::string(at, 'a') + read_as + std::string(40 - at, 'b'))
                << ::testing::PrintToString(sent) << " at " << at;
        }
    }
}

TEST(UserGameData, TheRequestKeyIsTheGameIdUnderTheDecryptedPassPhrase) {
    ApiValues values = DemoValues("");
    EXPECT_EQ(RequestKey(values), kDemoKey);
    values.PASSWORD = "lanternfox";  // ENCRYPTION_KEY no longer decrypts
    // A wrong pass phrase must give no key at all rather than a garbled one; the container test
    // below expects nothing to be sent then.
    EXPECT_EQ(RequestKey(values), std::nullopt);
    values.ENCRYPTION_KEY = "not base64!";
    EXPECT_EQ(RequestKey(values), std::nullopt);
}

TEST(UserGameData, TransportOutcomesBecomeResultCodesAndA200IsTheServicesReply) {
    using engine::HttpResult;
    struct Case {
        const char* what;
        engine::HttpResponse response;
        int code;
        std::string description;
    };
    // The body counts only for a 200. The description is the transport's own text for a network
    // error, 404 and 500, a fixed name for a cancelled request, and for 204, which brings no text,
    // it is made from the status. In a 200 body ResultCode is required, while a lacking
    // Description or GameData reads as empty.
    const Case cases[] = {
        {"network off",
         {HttpResult::NetworkError, 0, "", "Failed to connect"},
         -1,
         "Failed to connect"},
        {"owner gone", {HttpResult::Cancelled, 0, "", "request cancelled"}, -5, "INTERNAL_ERROR"},
        {"500", {HttpResult::Completed, 500, "boom", "HTTP 500"}, -2, "HTTP 500"},
        {"404", {HttpResult::Completed, 404, "", "HTTP 404"}, -2, "HTTP 404"},
        {"204", {HttpResult::Completed, 204, "", ""}, -3, "HTTP 204"},
        {"200 not JSON",
         {HttpResult::Completed, 200, "<html>", ""},
         -4,
         "the answer is not a reply record"},
        {"200 without code",
         {HttpResult::Completed, 200, R"({"Description":"x"})", ""},
         -4,
         "the answer is not a reply record"},
        {"200 service failure",
         {HttpResult::Completed, 200, R"({"ResultCode":2,"Description":"no such game"})", ""},
         2,
         "no such game"},
        {"200 unknown code", {HttpResult::Completed, 200, R"({"ResultCode":42})", ""}, 42, ""},
    };
    // None of these replies may carry game data; the body of the 500, boom, must not end up there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ResponseData reply = ResponseFor(c.response);
        EXPECT_EQ(reply.ResultCode, c.code);
        EXPECT_EQ(reply.Description, c.description);
        EXPECT_EQ(reply.GameData, "");
    }
    const ResponseData loaded = ResponseFor(
        {HttpResult::Completed, 200, R"({"ResultCode":0,"Description":"","GameData":"{}"})", ""});
    EXPECT_TRUE(loaded.IsSuccess());
    EXPECT_EQ(loaded.GameData, "{}");
}

TEST(UserGameData, ResultCodesAreShownByNameAndUnknownOnesByNumber) {
    // Negative codes arise in the client, those from 0 up are the service's answers. 8 and -6 lie
    // just past the named ranges and check that a number without a name is shown as its digits.
    const std::map<int, std::string> names = {{-999, "UNKNOWN_ERROR"},
                                              {-5, "INTERNAL_ERROR"},
                                              {-4, "SERVER_ERROR"},
                                              {-3, "RESPONSE_ERROR"},
                                              {-2, "HTTP_ERROR"},
                                              {-1, "NETWORK_ERROR"},
                                              {0, "SUCCESS"},
                                              {1, "EmptyGameData"},
                                              {2, "InvalidGameServiceID"},
                                              {3, "InvalidGameServiceAuthID"},
                                              {4, "InvalidGameServiceAuth"},
                                              {5, "InvalidAccount"},
                                              {6, "RequestInvalid"},
                                              {7, "ConnectionOverflow"},
                                              {8, "8"},
                                              {-6, "-6"}};
    for (const auto& [code, name] : names) EXPECT_EQ(ResultCodeName(code), name);
}

TEST(UserGameData, ThePayloadHoldsBothFilesAsByteArraysAndOnlySuchPayloadsReadBack) {
    GameDataContainer container;
    container.autoSavedData = {0, 1, 255};
    // An empty file still gets its member, as []. FromPayload depends on that, since it refuses a
    // payload with a member left out.
    EXPECT_EQ(ToPayload(container),
              R"({"autoSavedData":[0,1,255],"chapterInitialData":[],"collectibleItemData":[]})");
    EXPECT_EQ(FromPayload(ToPayload(container)), container);
    // Refused as a whole: text that is not an object, a lacking member, and elements that are not
    // whole numbers from 0 to 255. 255 passes above, 256 does not.
    for (const char* bad :
         {"", "[]", "null", R"({"autoSavedData":[1],"chapterInitialData":[]})",
          R"({"autoSavedData":[256],"chapterInitialData":[],"collectibleItemData":[]})",
          R"({"autoSavedData":[-1],"chapterInitialData":[],"collectibleItemData":[]})",
          R"({"autoSavedData":[1.5],"chapterInitialData":[],"collectibleItemData":[]})",
          R"({"autoSavedData":"AAE=","chapterInitialData":[],"collectibleItemData":[]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(FromPayload(bad), std::nullopt);
    }
}

// The handler notes what arrived, Run turns the loop until the answer is back, and the tests then
// compare the noted request.
class ContainerTest : public ::testing::Test {
  protected:
    ContainerTest() {
        // stub_ is a member and so already exists here, which gives the configuration its URL.
        // ApiConfig is shared through Ins(), so each test sets it anew.
        ApiConfig::Ins().Set(DemoValues(stub_.Url()));
        stub_.server.Post("/v1/userGameData/(save|load)/",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              if (hold_) return stub_.Hold()(req, res);
                              path_ = req.path;
                              contentType_ = req.get_header_value("Content-Type");
                              body_ = nlohmann::json::parse(req.body, nullptr, false);
                              res.set_content(reply_, "application/json");
                          });
    }
    // Starts a save or a load and drives the loop until the callback has come. The result is empty
    // when no answer came within the limit, so callers assert it before use.
    std::optional<ResponseData> Run(UserGameDataContainer& container, bool save) {
        std::optional<ResponseData> reply;
        const auto onResponse = [&](const ResponseData& r) { reply = r; };
        if (save)
            container.Save(R"({"autoSavedData":[7]})", onResponse);
        else
            container.Load(onResponse);
        engine::Loop::Ins().RunUntil([&] { return reply.has_value(); }, 10.0);
        return reply;
    }

    engine::testing::HttpStub stub_;
    engine::Context ctx_;
    std::string path_, contentType_;
    nlohmann::json body_;
    std::string reply_ = R"({"ResultCode":0,"Description":"ok","GameData":"stored"})";
    bool hold_ = false;  // the service never answers
};

TEST_F(ContainerTest, SaveAndLoadPostTheirRecordToTheirEndpointWithTheIdentity) {
    UserGameDataContainer container;
    container.SetAccount("player@example.org", "secret");
    auto reply = Run(container, true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Description, "ok");
    EXPECT_EQ(path_, "/v1/userGameData/save/");
    EXPECT_EQ(contentType_, "application/json");
    EXPECT_EQ(body_["GameServiceId"], "6f1c2a9e-3b7d-4e58-9a21-c4d0b8e7f315");
    EXPECT_EQ(body_["AppUUID"], engine::DeviceInfo::Ins().UniqueIdentifier());
    EXPECT_EQ(body_["Email"], "player@example.org");
    EXPECT_EQ(body_["Password"], "secret");
    EXPECT_EQ(body_["GameData"], R"({"autoSavedData":[7]})");
    EXPECT_EQ(body_["Key"], kDemoKey);
    EXPECT_EQ(body_["KeyID"], 13);
    EXPECT_EQ(body_["DeviceInfo"]["OSType"], engine::DeviceInfo::Ins().OperatingSystem());

    // A second container without SetAccount sends empty account fields, so the account belongs to
    // one container and is not shared. body_ is replaced whole by each request, so no GameData can
    // be left over from the save.
    UserGameDataContainer loader;
    reply = Run(loader, false);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GameData, "stored");
    EXPECT_EQ(path_, "/v1/userGameData/load/");
    EXPECT_FALSE(body_.contains("GameData"));
    EXPECT_EQ(body_["Email"], "");
    EXPECT_EQ(body_["Password"], "");
}

TEST_F(ContainerTest, AKeyThatDoesNotDecryptSendsNothingAndFailsAtTheNextFrame) {
    // The key of an earlier configuration is never sent once the configuration changes.
    UserGameDataContainer container;
    // The container must have used a valid key before the configuration changes; a key kept from
    // this save would show up below.
    ASSERT_TRUE(Run(container, true));
    EXPECT_EQ(body_["Key"], kDemoKey);
    ApiValues values = DemoValues(stub_.Url());
    values.PASSWORD = "wrongwrong";
    ApiConfig::Ins().Set(values);
    // Forgets the first request's path, or the check for an empty path below could not tell that
    // no new request came.
    path_.clear();
    const auto reply = Run(container, true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ResultCode, static_cast<int>(ResultCode::UNKNOWN_ERROR));
    EXPECT_EQ(path_, "");  // nothing reached the service
    // The same container must recover once the configuration is right again, so the failure must
    // not be kept either.
    ApiConfig::Ins().Set(DemoValues(stub_.Url()));
    ASSERT_TRUE(Run(container, true));
    EXPECT_EQ(path_, "/v1/userGameData/save/");
    EXPECT_EQ(body_["Key"], kDemoKey);
}

TEST_F(ContainerTest, AContainerGoneBeforeTheReplyAnswersInternalError) {
    hold_ = true;
    std::optional<ResponseData> reply;
    {
        // The block ends the container's life while its request is still held. reply stands
        // outside because the callback needs it after that. The cancelled request then maps to -5,
        // as in the ResponseFor cases above.
        UserGameDataContainer container;
        container.Load([&](const ResponseData& r) { reply = r; });
        engine::Loop::Ins().RunFrames(2);
        // Makes sure that the request is still open, so that the answer below comes from the
        // container's end.
        EXPECT_TRUE(container.Pending());
    }
    engine::Loop::Ins().RunFrames(2);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ResultCode, static_cast<int>(ResultCode::INTERNAL_ERROR));
    EXPECT_EQ(reply->Description, "INTERNAL_ERROR");
}

TEST(ApiConfigSources, LaterSourcesOverrideKeyByKeyAndProblemsNameNoValue) {
    // Later entries win, key by key. service.json replaces the URL, but its numeric PASSWORD is
    // refused and the earlier one stays. broken.json lacks its closing brace, so nothing in it
    // counts.
    const std::vector<ApiConfig::Source> sources = {
        {"ServiceConfig.json",
         R"({"URL":"http://127.0.0.1:8787","GAME_SERVICE_ID":"game","ENCRYPTION_KEY_ID":13,)"
         R"("ENCRYPTION_KEY":"kiDE9PJ3NjDOSXKEh0lEuA==","PASSWORD":"lanternfog"})"},
        {"service.json", R"({"URL":"https://saves.example.org","PASSWORD":12,"COLOUR":"red"})"},
        {"broken.json", R"({"PASSWORD":"lanternfog-in-a-broken-file")"},
    };
    // The environment comes after the files, under the key's name with VELMORA_SERVICE_ in front.
    // 14x starts with a number but is refused as a whole, which leaves 13 and not 14.
    const std::map<std::string, std::string> environment = {
        {"VELMORA_SERVICE_GAME_SERVICE_ID", "other-game"},
        {"VELMORA_SERVICE_ENCRYPTION_KEY_ID", "14x"},
        {"VELMORA_SERVICE_REQUEST_TIMEOUT", "2.5"},
    };
    std::vector<std::string> problems;
    // Merge asks a function for the variables, so the test hands in its map and leaves the process
    // environment alone.
    const ApiValues values = ApiConfig::Merge(
        sources,
        [&](const char* name) -> std::optional<std::string> {
            const auto it = environment.find(name);
            return it == environment.end() ? std::nullopt : std::optional(it->second);
        },
        problems);
    EXPECT_EQ(values.URL, "https://saves.example.org");
    EXPECT_EQ(values.GAME_SERVICE_ID, "other-game");
    EXPECT_EQ(values.ENCRYPTION_KEY_ID, 13);
    EXPECT_EQ(values.PASSWORD, "lanternfog");  // the wrong-typed override is ignored
    EXPECT_DOUBLE_EQ(values.REQUEST_TIMEOUT, 2.5);
    ASSERT_EQ(problems.size(), 4u);
    // Problems follow the order of the sources, the environment last. COLOUR comes before PASSWORD
    // although the file has them the other way round, in line with nlohmann::json sorting members
    // by name.
    EXPECT_EQ(problems[0], "service.json: unknown key COLOUR ignored");
    EXPECT_EQ(problems[1], "service.json: PASSWORD has the wrong type; ignored");
    EXPECT_EQ(problems[2], "broken.json is not a JSON object; its values are ignored");
    EXPECT_EQ(problems[3], "VELMORA_SERVICE_ENCRYPTION_KEY_ID is not a valid value; ignored");
    // A problem may name a key but not its value. The password in broken.json begins with
    // lanternfog too, so a message quoting the broken text would be caught here.
    for (const std::string& problem : problems) {
        EXPECT_EQ(problem.find("lanternfog"), std::string::npos) << problem;
        EXPECT_EQ(problem.find("14x"), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace velmora
