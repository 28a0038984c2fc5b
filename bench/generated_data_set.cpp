/*
 * Makes synthetic game data in two forms: binary table files in a folder, and rows inserted
 * straight into Table objects in memory. For the files, WriteGeneratedTables lets a callback fill
 * each record, serialises the records into one buffer per table and writes that buffer out. In
 * memory, AddGeneratedCollections adds achievements, album entries and characters with the texts
 * and pictures they name, while SetGeneratedTimeline replaces the timeline, route and checkpoint
 * rows. Long texts in both forms come from the same per-language phrases. The generators have
 * fixed seeds, so a run repeats exactly, but adding or reordering random draws changes the texts
 * made after them.
 */
#include "generated_data_set.h"

#include <cstddef>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "game/story/node_id.h"
#include "game/tables/binary_writer.h"
#include "game/tables/record_schema.h"
#include "game/tables/records.h"
#include "game/tables/table.h"

namespace velmora::bench {

namespace {

namespace fs = std::filesystem;

// Sample phrases per language column; rows repeat them to a realistic length.
struct Phrase {
    const char* text;
    int repeats;  // a chat line of typical length
};
// The position in this array is the column number. The order must match the pointer array in
// FillTexts, and the length must match its loop of 14.
const Phrase kPhrases[] = {
    {"그 사람이 오늘 밤에 다시 연락할 거라고 했어. ", 2},                     // kor
    {"He said he would call again tonight, so keep your phone close. ", 1},   // eng
    {"他說今晚會再打電話來，所以把手機放在身邊。", 2},                        // cnt
    {"彼は今夜また電話すると言っていたから、携帯をそばに置いておいて。", 1},  // jpn
    {"เขาบอกว่าคืนนี้จะโทรมาอีก เก็บโทรศัพท์ไว้ใกล้ตัวนะ ", 1},                          // tha
    {"Dijo que volvería a llamar esta noche, así que ten el teléfono cerca. ", 1},
    {"Он сказал, что позвонит снова сегодня вечером, держи телефон рядом. ", 1},
    {"Er sagte, er würde heute Abend wieder anrufen, also halte dein Handy bereit. ", 1},
    {"Il a dit qu'il rappellerait ce soir, alors garde ton téléphone près de toi. ", 1},
    {"Bu gece tekrar arayacağını söyledi, telefonunu yanında tut. ", 1},
    {"Ele disse que ligaria de novo hoje à noite, então fique com o celular perto. ", 1},
    {"Dia bilang akan menelepon lagi malam ini, jadi simpan ponselmu di dekatmu. ", 1},
    {"Anh ấy nói tối nay sẽ gọi lại, nên hãy để điện thoại bên cạnh nhé. ", 1},
    {"他说今晚会再打电话来，所以把手机放在身边。", 2},  // cns
};

// Adds zero or one extra copy to the phrase's own count, so text lengths vary between rows: a
// phrase with 2 repeats comes out two or three times. Uses up one random draw per call.
std::string Sentence(int column, std::mt19937& rng) {
    const Phrase& p = kPhrases[column];
    const int repeats = p.repeats + static_cast<int>(rng() % 2);
    std::string out;
    for (int i = 0; i < repeats; ++i) out += p.text;
    return out;
}

template <typename R>
void FillTexts(R& row, std::mt19937& rng) {
    // Pointers to the row's language fields in the order of kPhrases, so one index picks both the
    // phrase and the field it goes into. R may be any record type that has these fields and
    // `content`.
    TableText* columns[] = {&row.kor, &row.eng, &row.cnt, &row.jpn, &row.tha, &row.esp, &row.rus,
                            &row.ger, &row.fre, &row.tur, &row.prt, &row.idn, &row.vnm, &row.cns};
    for (int c = 0; c < 14; ++c) *columns[c] = Sentence(c, rng);
    row.content = row.kor;
}

// The configuration keys the game reads, with playable values (the story starts at chapter 1's
// first node); the table is filled up to its row count with numbered keys after them.
struct ConfigurationRow {
    const char* key;
    int value;
    const char* text;  // the string column when it is not the number
};
// A null text makes the string column the number in decimal. The first value, 10000100, is the id
// WriteChapterFiles gives the first node of chapter 1: 1 * 10000000 + 100 * (0 + 1); changing the
// id scheme means changing it too.
const ConfigurationRow kConfiguration[] = {
    {"DEFAULT_CHAT_DATA_ID", 10000100, nullptr},
    {"DEFAULT_ROUTE_ID", 0, nullptr},
    {"DEFAULT_CHARACTER_STAT", 50, nullptr},
    {"CHARACTER_STAT_MIN", 0, nullptr},
    {"CHARACTER_STAT_MAX", 100, nullptr},
    {"USER_TICKET_DEFAULT_AMOUNT", 5, nullptr},
    {"TICKET_DEFAULT_COST_AMOUNT", 1, nullptr},
    {"REWARDED_AD_REWARD_TICKET_AMOUNT", 2, nullptr},
    {"NOTI_NEED_TICKET_AMOUNT", 3, nullptr},
    {"INTERSTITIAL_AD_COOL_SEC_TIME_MAX", 180, nullptr},
    {"DEFAULT_GAME_SPEED", 1, nullptr},
    {"MAX_GAME_SPEED", 5, nullptr},
    {"ACHIEVEMENT_BEGIN_INDEX", 1001, nullptr},
    {"HISTORY_BEGIN_INDEX", 3001, nullptr},
    {"ENDING_CREDIT_SHOW_EVENT", 900, nullptr},
    {"REVIEW_REQUEST_STEP_1_CHAPTER", 2, nullptr},
    {"REVIEW_REQUEST_STEP_2_CHAPTER", 3, nullptr},
    {"CM_ADRESS", 0, "support@velmora.example"},
    {"GAME_LINK_NOTICE_PV_URL", 0, "https://velmora.example/notice/games.json"},
};

// Replaces an earlier file of the same name. The folder must already exist, since opening a stream
// creates no directories; the temporary stream is flushed and closed when the statement ends.
void WriteFile(const fs::path& folder, std::string_view name, const std::string& bytes) {
    std::ofstream(folder / (std::string(name) + ".bytes"), std::ios::binary) << bytes;
}

// `fill` receives a freshly constructed row and its index from 0, so it needs to set just the
// fields that differ from the defaults and nothing carries over from the row before. R's kFileName
// supplies the file name.
template <typename R, typename Fill>
void WriteTable(const fs::path& folder, int rows, Fill fill) {
    BinaryWriter w;
    for (int i = 0; i < rows; ++i) {
        R row;
        fill(row, i);
        WriteRecord(row, w);
    }
    WriteFile(folder, R::kFileName, w.Bytes());
}

// `rows` rows numbered from 0, each naming interface text `text` in its field `textId`.
template <typename R>
void WriteTableNamingText(const fs::path& folder, int rows, int32_t R::*textId, int text) {
    WriteTable<R>(folder, rows, [&](R& r, int i) {
        r.num = i;
        r.*textId = text;
    });
}

// Writes two files in step: for every script node there is a text row with the same id, which is
// what ties them together. The generator is the caller's and moves on by 15 draws a node (one
// position, 14 texts), so each chapter gets different texts.
void WriteChapterFiles(const fs::path& folder, int chapter, std::mt19937& rng) {
    BinaryWriter script, texts;
    for (int i = 0; i < kGeneratedNodesPerChapter; ++i) {
        // Ids rise in steps of 100 above the chapter's base: chapter 2 starts at 20000100, then
        // 20000200. Fewer than 100,000 nodes a chapter keeps them below the next chapter's base.
        const int id = chapter * 10000000 + 100 * (i + 1);
        ChatData node;
        node.num = id;
        node.position = static_cast<int>(rng() % 3);
        node.type = i % 25 == 0 ? 4 : 1;
        node.thumbnail = 2;
        node.nameCode = 101;
        node.nextIndices = {static_cast<uint32_t>(id + 100)};
        // Every 25th node, starting with the first, has three slots in place of one follower: node
        // 10000100 gets 10000200, 0 and 10000300.
        if (node.type == 4) node.nextIndices = {uint32_t(id + 100), 0, uint32_t(id + 200)};
        if (i % 10 == 0) {
            node.command1 = 7;
            node.param1 = 10;
            node.value1 = "1,5";
        }
        // Multiples of 100 are also multiples of 10, so these nodes carry both commands.
        if (i % 100 == 0) {
            node.command2 = 5;
            node.param2 = 8;
            node.value2 = "bgm_chapter" + std::to_string(chapter);
        }
        node.delay = 1.2f;
        WriteRecord(node, script);
        ChatLanguage text;
        text.num = id;
        FillTexts(text, rng);
        WriteRecord(text, texts);
    }
    WriteFile(folder, "ChatData" + std::to_string(chapter), script.Bytes());
    WriteFile(folder, "Chat" + std::to_string(chapter) + "KOR", texts.Bytes());
}

}  // namespace

void WriteGeneratedTables(const fs::path& folder) {
    std::mt19937 rng(7);
    for (int c = 1; c <= kGeneratedChapters; ++c) WriteChapterFiles(folder, c, rng);
    WriteTable<LanguageKOR>(folder, kGeneratedInterfaceTexts, [&](LanguageKOR& r, int i) {
        r.num = 100 + i;
        FillTexts(r, rng);
    });
    WriteTable<SettingValue>(folder, 120, [](SettingValue& r, int i) {
        r.num = i;
        // The known keys take rows 0 to 18 and the numbered ones follow from SETTING_KEY_19. The
        // row count must stay at least as large as kConfiguration, or its last keys would not be
        // written.
        if (i < static_cast<int>(std::size(kConfiguration))) {
            r.key = kConfiguration[i].key;
            r.intValue = kConfiguration[i].value;
            r.stringValue = kConfiguration[i].text ? kConfiguration[i].text
                                                   : std::to_string(kConfiguration[i].value);
        } else {
            r.key = "SETTING_KEY_" + std::to_string(i);
            r.intValue = i;
            r.stringValue = std::to_string(i);
        }
        r.floatValue = static_cast<float>(r.intValue);
    });
    WriteTable<SourceList>(folder, 400, [](SourceList& r, int i) {
        r.Num = i;
        r.Image = "Images/picture_" + std::to_string(i);
    });
    // The common rows name things that exist: the first interface text, a chapter's first node
    // to restart at, so the set is a story the checker accepts.
    constexpr int kText = 100;
    WriteTable<Checkpoint>(folder, 200, [](Checkpoint& r, int i) {
        r.num = i;
        // Goes round the chapters in turn, so row 0 restarts at chapter 1 and row
        // kGeneratedChapters is back at chapter 1.
        r.resetID = FirstNodeOf(1 + i % kGeneratedChapters);
        r.titleID = kText;
        r.events = {1, 2, 3};
    });
    WriteTable<Credit>(folder, 150, [](Credit& r, int i) {
        r.num = i;
        r.content = "Credit line number " + std::to_string(i);
    });
    WriteTableNamingText(folder, 80, &Achievement::informationCode, kText);
    WriteTableNamingText(folder, 120, &History::informationCode, kText);
    WriteTableNamingText(folder, 12, &Character::nameCode, kText);
    WriteTable<Information>(folder, 90, [](Information& r, int i) { r.num = i; });
    WriteTableNamingText(folder, 40, &Route::titleID, kText);
    WriteTableNamingText(folder, 16, &Timeline::titleID, kText);
    WriteTableNamingText(folder, 60, &End::subtitleCode, kText);
    WriteTableNamingText(folder, 500, &Events::informationCode, kText);
    WriteTable<Prologue>(folder, 16, [](Prologue& r, int i) { r.num = i; });
    WriteTable<Notification>(folder, 30, [](Notification& r, int i) { r.num = i; });
}

namespace {

// Pictures of the demo that the generated rows name, by kind.
const char* const kAchievementPictures[] = {"Achievement/ach_first_light",
                                            "Achievement/ach_keepers", "Achievement/ach_salt_air",
                                            "Achievement/ach_the_needle"};
const char* const kAlbumPictures[] = {"Images/hs_ferry_ticket", "Images/hs_keeper_key",
                                      "Images/hs_old_photo", "Images/hs_logbook"};
const char* const kPortraits[] = {"Images/pf_mira", "Images/pf_theo", "Images/pf_unknown"};

// Texts and pictures live in separate tables, so both can count from the same base without
// clashing.
constexpr int kCollectionTextBase = 500000;
constexpr int kCollectionImageBase = 500000;

// The Language and SourceList rows the collection rows name, numbered on from their bases.
class CollectionTexts {
  public:
    explicit CollectionTexts(Table& texts) : texts_(texts) {}

    // A Language row with a generated sentence in every column; answers its id.
    int AddText() {
        Language row;
        row.num = nextText_++;
        FillTexts(row, rng_);
        texts_.Language.Insert(row.num, row);
        return row.num;
    }

    // A SourceList row naming `picture`; answers its id.
    int AddPicture(const char* picture) {
        SourceList row;
        row.Num = nextImage_++;
        row.Image = std::string(picture);
        texts_.SourceList.Insert(row.Num, row);
        return row.Num;
    }

  private:
    Table& texts_;
    std::mt19937 rng_{1234};
    int nextText_ = kCollectionTextBase;
    int nextImage_ = kCollectionImageBase;
};

// `count` rows of a picture-and-texts table (achievements, album entries) numbered from
// `first`: the pictures in turn, then a new text for each of `textCodes`, in that order.
template <typename Row, size_t N>
void AddPictureRows(Table::Map<Row>& rows, int first, int count, const char* const (&pictures)[N],
                    std::initializer_list<int32_t Row::*> textCodes, CollectionTexts& texts) {
    // Pictures wrap round after N, yet each row still gets its own SourceList entry: with four
    // pictures, row 4 names the first picture again under a new id. With three text codes, the
    // first row of a new generator takes texts 500000 to 500002 and the second 500003 to 500005.
    for (int i = 0; i < count; ++i) {
        Row row;
        row.num = first + i;
        row.imageCode = texts.AddPicture(pictures[static_cast<size_t>(i) % N]);
        for (int32_t Row::*code : textCodes) row.*code = texts.AddText();
        rows.Insert(row.num, row);
    }
}

}  // namespace

// `rows` and `texts` may be the same Table, as the two roles fill different maps. One generator
// serves all three collections, so ids run on from achievements to album entries to characters.
void AddGeneratedCollections(Table& rows, Table& texts, const CollectionSizes& sizes) {
    CollectionTexts generated(texts);
    AddPictureRows(
        rows.Achievement, kFirstAchievement, sizes.achievements, kAchievementPictures,
        {&Achievement::informationCode, &Achievement::discriptionCode, &Achievement::HintCode},
        generated);
    AddPictureRows(rows.History, kFirstAlbumEntry, sizes.albumEntries, kAlbumPictures,
                   {&History::informationCode, &History::titleCode, &History::hintCode}, generated);
    int information = 1;
    for (int i = 0; i < sizes.characters; ++i) {
        Character row;
        row.num = i;
        // Character 0 alone has type 0; 5, 10, 15 and so on have type 2, and the rest type 1.
        row.type = i == 0 ? 0 : (i % 5 == 0 ? 2 : 1);
        row.nameCode = generated.AddText();
        row.profileImageCode = generated.AddPicture(kPortraits[i % 3]);
        row.wallpaperImageCode = row.profileImageCode;
        row.infoTextID = generated.AddText();
        rows.Character.Insert(row.num, row);
        for (int k = 0; k < 3; ++k) {
            Information line;
            line.num = information++;
            line.content = generated.AddText();
            line.Character = i;
            line.type = k % 2;
            line.iconCode = row.profileImageCode;
            rows.Information.Insert(line.num, line);
        }
    }
}

void SetGeneratedTimeline(Table& rows, const TimelineSizes& sizes) {
    // Emptied first, so rows from an earlier load or a larger size do not mix with the new ones.
    rows.Timeline = {};
    rows.Route = {};
    rows.Checkpoint = {};
    // Both counters run through all chapters and are never reset, because they are the table keys:
    // with two routes a chapter, chapter 2's first route is number 3. The chapter and routeID
    // fields link the rows back to their parents.
    int routeNum = 0, checkpointNum = 0;
    for (int chapter = 1; chapter <= sizes.chapters; ++chapter) {
        Timeline row;
        row.num = chapter;
        row.chapter = chapter;
        row.titleID = 620 + (chapter - 1) % 3;  // the demo's chapter titles and thumbnails
        row.imageID = 51 + (chapter - 1) % 3;
        // Multiples of 7 get type 2, whether odd or even; otherwise odd chapters get 1 and even
        // ones 0.
        row.type = chapter % 7 == 0 ? 2 : chapter % 2;
        rows.Timeline.Insert(row.num, row);
        for (int r = 0; r < sizes.routesPerChapter; ++r) {
            Route route;
            route.num = ++routeNum;
            route.chapter = chapter;
            // The counter is raised before this, so the first route takes picture 42 and title
            // 601, and the sixth wraps to 41 and 600.
            route.imageID = 41 + routeNum % 6;  // the demo's route pictures and titles
            route.titleID = 600 + routeNum % 6;
            rows.Route.Insert(route.num, route);
            for (int c = 0; c < sizes.checkpointsPerRoute; ++c) {
                Checkpoint checkpoint;
                checkpoint.num = ++checkpointNum;
                checkpoint.routeID = route.num;
                checkpoint.resetID = FirstNodeOf(chapter);
                checkpoint.titleID = 610 + checkpointNum % 4;  // the demo's checkpoint titles
                rows.Checkpoint.Insert(checkpoint.num, checkpoint);
            }
        }
    }
}

}  // namespace velmora::bench
