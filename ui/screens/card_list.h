#pragma once
// A list of cards with a filter field above it: typing narrows the list by every word typed
// (letter case ignored), Up and Down move a selection through what is shown, Enter opens
// the selected card. Only the first page of matching cards is drawn at once, and more as
// the user scrolls towards the end or asks for them: replacing ten thousand cards on each
// keystroke held the page for seconds, a page of them takes a few milliseconds.

#include <emscripten/val.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/runtime/markup.h"

namespace tarnwick::ui {

struct ListedCard {
  std::string key;       // what finds the card again: a request id, a project path
  std::string label;     // its name, as dialogs mention it
  std::string searched;  // the text the filter looks in
  // One item of the list: a wrapper whose first child is the card button. Made only when
  // the card is drawn, which most cards of a long list never are.
  std::function<Markup()> markup;
};

// The words of a filter, lower-cased; a card matches when its text holds every one of them.
std::vector<std::string> filter_words(std::string_view filter);
bool card_matches(std::string_view searched_lower, const std::vector<std::string>& words);
// ASCII letters lower-cased, every other byte kept: the same fold for the cards and the words.
std::string fold_case(std::string_view text);

inline constexpr std::size_t cards_per_page = 100;

class CardList {
 public:
  struct Places {
    std::string_view list;       // "#request-list"
    std::string_view filter;     // "#request-filter"
    std::string_view more;       // the "Show more" button after the list
    std::string_view no_match;   // the list's text when the filter matches nothing
    std::string_view empty;      // the list's text when there are no cards at all
  };
  explicit CardList(Places places) : places_(places) {}

  // Takes the cards of a fresh list answer and draws them through the filter as it stands.
  void show(std::vector<ListedCard> cards);
  // Draws the cards matching the filter field's text, the first one selected while the
  // filter holds text.
  void apply_filter();
  // Draws the next page of matching cards.
  void show_more();
  // Draws more when the "Show more" button is near the bottom of the window.
  void show_more_when_near();
  // Moves the selection by `step` through the matching cards.
  void move_selection(int step);
  // Opens the selected card (the first match when none is selected); false when none.
  bool open_selected();
  // A change the host has confirmed, drawn without loading the whole list again: the card
  // of `key` goes, or `card` comes in right after the card of `after` (and is selected).
  void remove(std::string_view key);
  void insert_after(std::string_view after, ListedCard card);
  // The label of the card of `key`, if it is listed.
  std::optional<std::string> label_of(std::string_view key) const;

 private:
  void draw_first_page();
  // Draws the filter's matches again, the page as far as it was drawn, keeping the selection
  // on `key` when it is still there.
  void redraw_keeping(const std::optional<std::string>& key);
  void append_page();
  void mark_selected(bool scroll);
  std::optional<emscripten::val> item_at(std::size_t match) const;
  void update_more_button() const;

  Places places_;
  std::vector<ListedCard> cards_;
  std::vector<std::size_t> matches_;  // positions in cards_
  std::size_t drawn_ = 0;             // matches drawn so far
  std::optional<std::size_t> selected_;  // a position in matches_
};

CardList& request_cards();
CardList& project_cards();

}  // namespace tarnwick::ui
