#include "ui/screens/card_list.h"

#include <algorithm>

#include "common/text/ascii_case.h"
#include "common/text/trim.h"
#include "ui/runtime/console.h"
#include "ui/runtime/js_helpers.h"
#include "ui/runtime/page_helpers.h"

namespace tarnwick::ui {

using emscripten::val;

std::string fold_case(std::string_view text) { return text::ascii_lower(text); }

std::vector<std::string> filter_words(std::string_view filter) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < filter.size()) {
    std::size_t end = filter.find_first_of(" \t\n\r", at);
    if (end == std::string_view::npos) end = filter.size();
    // A word may still carry a wide blank at an edge (a pasted no-break space).
    std::string_view word = text::trim_white_space(filter.substr(at, end - at));
    if (!word.empty()) words.push_back(fold_case(word));
    at = end + 1;
  }
  return words;
}

bool card_matches(std::string_view searched_lower, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& word) { return searched_lower.find(word) != std::string_view::npos; });
}

void CardList::show(std::vector<ListedCard> cards) {
  std::optional<std::string> keep;
  if (selected_ && *selected_ < matches_.size()) keep = cards_[matches_[*selected_]].key;
  cards_ = std::move(cards);
  apply_filter();
  if (!keep) return;
  for (std::size_t at = 0; at < matches_.size(); ++at) {
    if (cards_[matches_[at]].key != *keep) continue;
    selected_ = at;
    mark_selected(true);
    return;
  }
}

void CardList::remove(std::string_view key) {
  auto found = std::find_if(cards_.begin(), cards_.end(), [&](const ListedCard& card) { return card.key == key; });
  if (found == cards_.end()) return;
  std::optional<std::string> keep;
  if (selected_ && *selected_ < matches_.size() && cards_[matches_[*selected_]].key != key) {
    keep = cards_[matches_[*selected_]].key;
  }
  cards_.erase(found);
  redraw_keeping(keep);
}

void CardList::insert_after(std::string_view after, ListedCard card) {
  auto found = std::find_if(cards_.begin(), cards_.end(), [&](const ListedCard& c) { return c.key == after; });
  std::string key = card.key;
  cards_.insert(found == cards_.end() ? cards_.end() : std::next(found), std::move(card));
  redraw_keeping(key);
}

void CardList::redraw_keeping(const std::optional<std::string>& key) {
  const std::size_t was_drawn = drawn_;
  const std::vector<std::string> words = filter_words(read_field_value(places_.filter));
  matches_.clear();
  for (std::size_t at = 0; at < cards_.size(); ++at) {
    if (card_matches(cards_[at].searched, words)) matches_.push_back(at);
  }
  selected_.reset();
  for (std::size_t at = 0; key && at < matches_.size(); ++at) {
    if (cards_[matches_[at]].key == *key) selected_ = at;
  }
  draw_first_page();
  while (drawn_ < was_drawn && drawn_ < matches_.size()) append_page();
  mark_selected(true);
}

void CardList::apply_filter() {
  const std::vector<std::string> words = filter_words(read_field_value(places_.filter));
  matches_.clear();
  for (std::size_t at = 0; at < cards_.size(); ++at) {
    if (card_matches(cards_[at].searched, words)) matches_.push_back(at);
  }
  selected_.reset();
  if (!words.empty() && !matches_.empty()) selected_ = 0;
  draw_first_page();
}

void CardList::draw_first_page() {
  drawn_ = 0;
  std::optional<val> list = find_single_element(places_.list);
  if (!list) return;
  if (matches_.empty()) {
    list->set("textContent", page_text(cards_.empty() ? places_.empty : places_.no_match));
    update_more_button();
    return;
  }
  set_element_inner_html(*list, Markup());
  append_page();
  mark_selected(true);
}

void CardList::append_page() {
  std::optional<val> list = find_single_element(places_.list);
  if (!list) return;
  const std::size_t end = std::min(matches_.size(), drawn_ + cards_per_page);
  Markup page;
  for (std::size_t at = drawn_; at < end; ++at) page += cards_[matches_[at]].markup();
  append_element_html(*list, page);
  drawn_ = end;
  update_more_button();
}

void CardList::show_more() {
  if (drawn_ < matches_.size()) append_page();
}

void CardList::show_more_when_near() {
  std::optional<val> more = find_single_element(places_.more);
  if (!more || get_element_attribute(*more, "hidden")) return;
  double top = more->call<val>("getBoundingClientRect")["top"].as<double>();
  double window_height = val::global("window")["innerHeight"].as<double>();
  if (top < window_height * 2) show_more();
}

void CardList::update_more_button() const {
  std::optional<val> more = find_single_element(places_.more);
  if (!more) return;
  const std::size_t hidden_count = matches_.size() - std::min(drawn_, matches_.size());
  if (hidden_count == 0) {
    set_element_attribute(*more, "hidden", "");
    return;
  }
  more->set("textContent", page_text("Show more (" + std::to_string(hidden_count) + " not shown)"));
  remove_element_attribute(*more, "hidden");
}

std::optional<val> CardList::item_at(std::size_t match) const {
  std::optional<val> list = find_single_element(places_.list);
  if (!list || match >= drawn_) return std::nullopt;
  val item = (*list)["children"][match];
  if (item.isUndefined() || item.isNull()) return std::nullopt;
  return item;
}

void CardList::mark_selected(bool scroll) {
  std::optional<val> list = find_single_element(places_.list);
  if (!list) return;
  val marked = list->call<val>("querySelectorAll", page_text("[aria-current]"));
  for (unsigned at = 0, count = marked["length"].as<unsigned>(); at < count; ++at) {
    remove_element_attribute(marked[at], "aria-current");
  }
  if (!selected_) return;
  while (*selected_ >= drawn_ && drawn_ < matches_.size()) append_page();
  std::optional<val> item = item_at(*selected_);
  if (!item) return;
  set_element_attribute(*item, "aria-current", "true");
  if (scroll) {
    val options = val::object();
    options.set("block", "nearest");
    (void)attempt_call(*item, "scrollIntoView", {options});
  }
}

void CardList::move_selection(int step) {
  if (matches_.empty()) return;
  const std::size_t last = matches_.size() - 1;
  if (!selected_) {
    selected_ = step > 0 ? 0 : last;
  } else if (step > 0) {
    selected_ = std::min(last, *selected_ + 1);
  } else {
    selected_ = *selected_ == 0 ? 0 : *selected_ - 1;
  }
  mark_selected(true);
}

bool CardList::open_selected() {
  if (matches_.empty()) return false;
  if (!selected_) selected_ = 0;
  std::optional<val> item = item_at(*selected_);
  if (!item) return false;
  val card = (*item)["firstElementChild"];
  if (card.isNull() || card.isUndefined()) return false;
  (void)attempt_call(card, "click", {});
  return true;
}

std::optional<std::string> CardList::label_of(std::string_view key) const {
  auto found = std::find_if(cards_.begin(), cards_.end(), [&](const ListedCard& card) { return card.key == key; });
  if (found == cards_.end()) return std::nullopt;
  return found->label;
}

CardList& request_cards() {
  static CardList list({"#request-list", "#request-filter", "#request-list-more", "No requests match the filter.",
                        "No requests yet."});
  return list;
}

CardList& project_cards() {
  static CardList list({"#project-list", "#project-filter", "#project-list-more", "No projects match the filter.",
                        "No projects yet. Add a folder to get started."});
  return list;
}

}  // namespace tarnwick::ui
