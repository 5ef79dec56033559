// Layout of the leaderboard screen.
#include "game/services/leaderboard_screen.hpp"

#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/palette.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/ui_style.hpp"
#include "game/scenes/ui_builders.hpp"

namespace game {

namespace {
namespace sp = art::sprite;
using engine::Color;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kLabel{0.95f, 0.80f, 0.45f, 1};
constexpr Color kOwnRow{1.0f, 0.88f, 0.45f, 1};
constexpr Color kRowShade{0, 0, 0, 0.25f};
// Sized to fit the landscape canvas too (about 1240 units high).
constexpr engine::Vec2 kWindow{900, 1100};
constexpr float kRowHeight = 60;
constexpr float kFirstRowY = -186;
constexpr Color kOffline{1.0f, 0.55f, 0.40f, 1};
// Columns of a row, canvas units from the window's left edge.
constexpr float kRankX = 70, kNameX = 170, kTimeRight = 830;
constexpr std::size_t kNameChars = 16;

std::string shortName(const std::string& name) {
    if (name.size() <= kNameChars) return name;
    // Cut at a character boundary so a UTF-8 name never ends in half a character.
    std::size_t cut = kNameChars;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "...";
}

// A thin gold rule across the window.
void rule(engine::Transform& w, const char* name, float anchorY, float y) {
    const Color edge = art::palette::kPanelEdge;
    ui::image(w, name, {{0.5f, anchorY}, {0, y}, {700, 4}}, {edge.r, edge.g, edge.b, 0.7f}).raycastTarget = false;
}

// One line of the board: rank, name, time; the player's own lines in gold.
// `anchorY` is 1 for rows placed down from the window's top, 0 for rows placed up from its bottom.
void row(engine::Transform& w, const std::string& name, float anchorY, float y, const gamesvc::LeaderboardEntry& e,
         bool own, bool shaded) {
    engine::GameObject& line =
        ui::element(w, name, {{0.5f, anchorY}, {0, y}, {kWindow.x - 80, kRowHeight - 6}, {0.5f, 1}});
    engine::Transform& l = line.transform();
    if (shaded) {
        auto* bg = line.addComponent<engine::Image>();
        bg->color = kRowShade;
        bg->raycastTarget = false;
    }
    const Color c = own ? kOwnRow : kWhite;
    const float left = -(kWindow.x - 80) / 2;
    ui::text(l, "Rank", {{0.5f, 0.5f}, {left + kRankX - 40, 0}, {110, kRowHeight}}, std::to_string(e.rank), 42, c).bold = true;
    engine::Text& who = ui::text(l, "Name", {{0.5f, 0.5f}, {left + kNameX, 0}, {420, kRowHeight}, {0, 0.5f}}, shortName(e.player), 40, c);
    who.alignment = engine::Text::Align::Left;
    engine::Text& time =
        ui::text(l, "Time", {{0.5f, 0.5f}, {left + kTimeRight - 40, 0}, {300, kRowHeight}, {1, 0.5f}}, leaderboardTime(e.value), 42, c);
    time.alignment = engine::Text::Align::Right;
    time.bold = true;
}
}  // namespace

const char* statusName(gamesvc::BoardStatus s) {
    switch (s) {
    case gamesvc::BoardStatus::Local: return "local";
    case gamesvc::BoardStatus::Connecting: return "connecting";
    case gamesvc::BoardStatus::World: return "world";
    case gamesvc::BoardStatus::Offline: return "offline";
    }
    return "local";
}

std::string statusLine(gamesvc::BoardStatus s, int64_t players) {
    switch (s) {
    case gamesvc::BoardStatus::Local: return {};
    case gamesvc::BoardStatus::Connecting: return "Reaching the world board...";
    case gamesvc::BoardStatus::World:
        return "World top ten of " + std::to_string(players) + (players == 1 ? " player" : " players");
    case gamesvc::BoardStatus::Offline: return "Offline: showing this device's board";
    }
    return {};
}

std::string leaderboardTime(int64_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    const long long minutes = milliseconds / 60000;
    const int seconds = static_cast<int>(milliseconds / 1000 % 60);
    const int ms = static_cast<int>(milliseconds % 1000);
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02d.%03d", minutes, seconds, ms);
    return text;
}

void LeaderboardScreen::close() {
    if (screen_) {
        // Hidden at once: a rebuild in the same frame must not draw over the old screen.
        screen_->setActive(false);
        world().destroy(screen_.get());
    }
    screen_ = nullptr;
    rows_.clear();
}

void LeaderboardScreen::open(const std::vector<gamesvc::LeaderboardView>& boards, const std::string& player) {
    close();
    engine::GameObject& root = ui::stretched(transform(), "Leaderboard");
    screen_ = &root;
    engine::Transform& s = root.transform();
    // Modal: a dimmer far larger than any screen takes every touch around the window.
    ui::image(s, "Backdrop", {{0.5f, 0.5f}, {0, 0}, {20000, 20000}}, {0, 0, 0, 0.85f});
    engine::GameObject& window = ui::element(s, "Window", {{0.5f, 0.5f}, {0, 0}, kWindow});
    art::stylePanel(*window.addComponent<engine::Image>());
    engine::Transform& w = window.transform();
    engine::Image& trophy = ui::image(w, "Trophy", {{0.5f, 1}, {0, 0}, {120, 120}}, kWhite, sp::kIconScore);
    trophy.preserveAspect = true;
    trophy.raycastTarget = false;
    ui::text(w, "Header", {{0.5f, 1}, {0, -92}, {840, 90}}, "LEADERBOARD", 66, kLabel).bold = true;
    const gamesvc::LeaderboardView* board = boards.empty() ? nullptr : &boards.front();
    status_ = board ? board->status : gamesvc::BoardStatus::Local;
    // Where the lines come from, whenever a shared board is set up: the world's, or plainly the
    // device's own while the shared one is out of reach.
    if (const std::string line = statusLine(status_, board ? board->players : 0); !line.empty()) {
        ui::text(w, "Status", {{0.5f, 1}, {0, -148}, {840, 44}}, line, 32,
                 status_ == gamesvc::BoardStatus::Offline ? kOffline : kWhite);
    }
    rule(w, "Rule", 1, -172);

    if (!board || board->top.empty()) {
        ui::text(w, "Empty", {{0.5f, 0.5f}, {0, 80}, {800, 100}}, "No times yet: survive a battle!", 46, kWhite);
        rows_.push_back("No times yet");
    } else {
        float y = kFirstRowY;
        int i = 0;
        for (const gamesvc::LeaderboardEntry& e : board->top) {
            // Names on the shared board need not be unique: there the player is known by id.
            const bool own = board->playerId.empty() ? e.player == player : e.id == board->playerId;
            row(w, "Row" + std::to_string(i), 1, y, e, own, i % 2 == 0);
            rows_.push_back(std::to_string(e.rank) + " " + e.player + " " + leaderboardTime(e.value));
            y -= kRowHeight;
            ++i;
        }
    }
    // The player's own line under a rule: their best and rank, or that they have none yet.
    rule(w, "OwnRule", 0, 234);
    // The player's best is the game's high score: its label in the current language when there is one.
    BattleHooks& hooks = battleHooks();
    ui::text(w, "OwnLabel", {{0.5f, 0}, {0, 268}, {800, 56}},
             hooks.localisedText ? hooks.localisedText("HightScoreText") : std::string("YOUR BEST"), 38, kLabel);
    if (board && board->own) {
        row(w, "Own", 0, 228, *board->own, true, false);
        rows_.push_back("you " + std::to_string(board->own->rank) + " " + leaderboardTime(board->own->value));
    } else {
        ui::text(w, "Own", {{0.5f, 0}, {0, 198}, {800, 60}}, player.empty() ? "" : player + ": no time yet", 40, kOwnRow);
    }

    engine::Button& closeButton = ui::button(w, "CloseButton", {{0.5f, 0}, {0, 30}, {480, 120}, {0.5f, 0}}, "", kWhite);
    art::styleButton(closeButton, art::ButtonLook::Secondary);
    art::addIcon(closeButton.gameObject(), sp::kIconClose, 0.18f);
    engine::Handle<LeaderboardScreen> self = this;
    closeButton.onClick.addListener([self] {
        if (self) self->close();
    });
}

void LeaderboardScreen::refresh(const std::vector<gamesvc::LeaderboardView>& boards, const std::string& player) {
    if (isOpen()) open(boards, player);
}

void LeaderboardScreen::reflect(engine::Reflector& r) {
    bool open = isOpen();
    r.field("open", open);
    std::string status = statusName(status_);
    r.field("status", status);
    r.list("rows", rows_);
}

}  // namespace game
