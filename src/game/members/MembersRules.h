#pragma once

// The members screen's decisions that do not need a screen: the preview line of a slot, the automatic
// group, the slideshow lists, the grid's order and filter, and what a new member name may be.

#include <functional>
#include <string>
#include <vector>

namespace Client::Game {

class IdolModelService;

namespace Members {

constexpr int SlotCount = 5;
constexpr int VariantCount = 6;
// Longest member name, in characters: it still fits the zoom view's name line at its font size.
constexpr int NameLimit = 12;

// The role labels of the five slots, in slot order.
[[nodiscard]] const std::vector<std::string>& RoleLabels();

// Previewed slot value minus the value now in the slot (0 for cards that count no slot value).
[[nodiscard]] int PreviewDelta(const IdolModelService* preview, const IdolModelService* current);
// "+{value}% <color={magenta|aqua}><size=12>{delta}%</size></color>\n", values shown ÷ 100.
[[nodiscard]] std::string PreviewText(const IdolModelService* preview, const IdolModelService* current);

// Opened cards by slot value, highest first; equal values keep their list order.
[[nodiscard]] std::vector<IdolModelService*> AutoSelectOrder(const std::vector<IdolModelService*>& cards);

// The group slideshow over the filled slots: empty with fewer than two cards, else padded to five by
// repeating the list from its start.
[[nodiscard]] std::vector<int> GroupSlideShowList(const std::vector<int>& slotIds);
// The six variants of the idol a card belongs to, in ascending id order; -1 for the ones not owned.
[[nodiscard]] std::vector<int> IdolVariantList(int itemId, int rarity, const std::function<bool(int)>& owned);

// The grid's order and filter, chosen by the player and remembered.
enum class SortKey { Number = 0, Rarity = 1, Level = 2, Value = 3, Newest = 4, COUNT = 5 };
enum class Filter { All = 0, Owned = 1, NotOwned = 2, CanLevelUp = 3, COUNT = 4 };
[[nodiscard]] const char* SortLabel(SortKey key);
[[nodiscard]] const char* FilterLabel(Filter filter);
// getOrder gives the order a card was first obtained in (higher is newer, 0 never).
[[nodiscard]] std::vector<IdolModelService*> SortAndFilter(const std::vector<IdolModelService*>& cards, SortKey key,
                                                           Filter filter, const std::function<int(int)>& getOrder);

// The name a player gave the card, cut to `maxChars` characters (the last one an ellipsis) so that it
// keeps to a frame; empty while the card goes by its master name.
[[nodiscard]] std::string GivenName(const IdolModelService* card, int maxChars);

// Why a name cannot be stored (a sentence for the player), or empty when `name` may be stored.
// `cleaned` gets the name without its leading and trailing spaces and without control characters;
// `strippedControls` tells whether any were taken out, so the player can be told.
[[nodiscard]] std::string NameProblem(const std::string& text, std::string& cleaned, bool* strippedControls = nullptr);

}  // namespace Members
}  // namespace Client::Game

#include <map>

namespace Client::Game::Members {

// The order in which idol cards were first obtained (1, 2, …), kept under "IdolGetOrder", and the
// newest order the player has seen in the members tab ("MembersSeenOrder").
[[nodiscard]] std::map<int, int> GetOrders();
void RecordObtained(int itemId);
[[nodiscard]] int SeenOrder();
void SetSeenOrder(int order);

}  // namespace Client::Game::Members
