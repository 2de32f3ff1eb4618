// Weighted random choice: entries are drawn with probability weight / sum of weights,
// optionally several at once without repetition. Entries with weight 0 are never drawn.
#pragma once
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/exceptions.h"
#include "utils/random_helper.h"

namespace Vt::Essentials::Math {

// One entry with two weights, the configured one and the effective one. Disabling zeroes only the
// effective weight, so enabling can restore it from the other. A list takes a changed weight into
// its sums only when it next normalises.
template <typename T>
class DataWithProbability {
 public:
  DataWithProbability(T data_, double probability) : data(std::move(data_)), _probabilityActual(probability),
                                                      _probabilitySet(probability) {}

  // The effective weight that draws use.
  double probability() const { return _probabilityActual; }
  // Stores the configured weight; it takes effect when the entry is next enabled.
  void setProbability(double value) { _probabilitySet = value; }
  double configuredProbability() const { return _probabilitySet; }
  void disable() { _probabilityActual = 0; }
  void enable() { _probabilityActual = _probabilitySet; }

  T data;
  // Share of the total effective weight, written when a list normalises; 0 before that.
  double normalizedProbability = 0;
  // Running total of the shares up to and including this entry, which makes it the upper end of
  // the entry's slice of 0 to 1.
  double summedProbability = 0;

 private:
  double _probabilityActual;
  double _probabilitySet;
};

// Normalising is lazy: adding, replacing, removing or clearing only resets a flag, and the next
// method that needs the shares recomputes them. Entries are held by shared pointer, so a caller
// with an EntryPtr works on the same object as the list. A cleared or default-constructed list has
// no vector at all, which several methods report differently from an empty one.
template <typename T>
class ProbabilityList {
 public:
  using Entry = DataWithProbability<T>;
  using EntryPtr = std::shared_ptr<Entry>;
  using Predicate = std::function<bool(const Entry&)>;

  ProbabilityList() = default;
  // Creates an empty list at once, unlike the default constructor. capacity only reserves space
  // and must not be negative, as the cast would turn it into a huge size.
  explicit ProbabilityList(int capacity) : _list(std::vector<EntryPtr>()) { _list->reserve(static_cast<size_t>(capacity)); }

  int count() const { return _list ? static_cast<int>(_list->size()) : 0; }

  double probabilityValueSum() {
    normalizeIfNeeded();
    return _probabilityValueSum;
  }

  void add(T element, double probability) { add(std::make_shared<Entry>(std::move(element), probability)); }
  // Creates the vector if the list was cleared or never filled. entry must not be null, because
  // normalising dereferences it.
  void add(EntryPtr entry) {
    if (!_list) _list.emplace();
    _list->push_back(std::move(entry));
    _isNormalized = false;
  }

  // nullptr for a cleared list or no match.
  EntryPtr find(const Predicate& match) {
    if (!_list) return nullptr;
    normalizeIfNeeded();
    for (const auto& e : *_list)
      if (match(*e)) return e;
    return nullptr;
  }
  // nullopt for a cleared list.
  std::optional<std::vector<EntryPtr>> findAll(const Predicate& match) {
    if (!_list) return std::nullopt;
    normalizeIfNeeded();
    std::vector<EntryPtr> out;
    for (const auto& e : *_list)
      if (match(*e)) out.push_back(e);
    return out;
  }
  // Removes only the first match and returns straight after the erase, which invalidates the
  // iterator. Unlike find(), it calls match without normalising first, so the shares that match
  // sees may be stale.
  bool remove(const Predicate& match) {
    if (!_list) return false;
    for (auto it = _list->begin(); it != _list->end(); ++it) {
      if (match(**it)) {
        _list->erase(it);
        _isNormalized = false;
        return true;
      }
    }
    return false;
  }
  void clear() {
    _list.reset();
    _isNormalized = false;
  }

  // Raise engine::IndexOutOfRangeError for a bad index (also on a cleared list).
  Entry& operator[](int index) {
    // The check comes first because a cleared list has no vector to index.
    checkIndex(index);
    normalizeIfNeeded();
    return *(*_list)[static_cast<size_t>(index)];
  }
  void set(int index, EntryPtr entry) {
    checkIndex(index);
    _isNormalized = false;
    (*_list)[static_cast<size_t>(index)] = std::move(entry);
  }

  // The drawn entry, or nullptr when nothing is drawn.
  EntryPtr drawEntry(RandomEngine& random) {
    if (!_list) return nullptr;
    normalizeIfNeeded();
    const double r = RandomGenerator::nextDouble(random);
    // The first weighted entry whose running total reaches r wins: weights 1 and 3 give totals
    // 0.25 and 1, so r = 0.2 draws the first and r = 0.6 the second. The weight test keeps r = 0
    // from picking a leading entry of weight 0, and rejects all entries when every weight is 0.
    for (const auto& e : *_list)
      if (e->probability() > 0 && e->summedProbability >= r) return e;
    return nullptr;
  }
  // The data of the drawn entry, or T{} when nothing is drawn.
  T getRandomElement() { return getRandomElement(RandomGenerator::engine()); }
  T getRandomElement(RandomEngine& random) {
    EntryPtr e = drawEntry(random);
    return e ? e->data : T{};
  }

  // nullopt for a cleared list, or when eachElementOnlyOnce and count exceeds count().
  std::optional<std::vector<T>> getRandomElements(int count, bool eachElementOnlyOnce = true) {
    return getRandomElements(RandomGenerator::engine(), count, eachElementOnlyOnce);
  }
  // Without repetition, each drawn entry is disabled so that the following draws share out the
  // remaining weight. All entries are enabled again before returning.
  std::optional<std::vector<T>> getRandomElements(RandomEngine& random, int count, bool eachElementOnlyOnce = true) {
    if (!_list) return std::nullopt;
    if (count < 0 || (eachElementOnlyOnce && count > this->count())) return std::nullopt;
    std::vector<T> result(static_cast<size_t>(count));
    if (!eachElementOnlyOnce) {
      for (auto& slot : result) slot = getRandomElement(random);
      return result;
    }
    for (int i = 0; i < count; ++i) {
      EntryPtr e = drawEntry(random);
      // Too few entries with weight ends the loop early; the remaining slots keep their T{} and
      // the result still has count elements.
      if (!e) break;
      result[static_cast<size_t>(i)] = e->data;
      e->disable();
      // After drawing the 2 from weights 1, 1 and 2, the new sum is 2 and the others rise to 0.5
      // each. The last pass skips this, since the restore below recomputes the sums anyway.
      if (i < count - 1) {
        _isNormalized = false;
        normalizeIfNeeded();
      }
    }
    // This covers every entry, not just the drawn ones, so weights stored by setProbability() take
    // effect here too.
    for (const auto& e : *_list) e->enable();
    _isNormalized = false;
    normalizeIfNeeded();
    return result;
  }

  // Enumerates the entries' data in list order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    explicit const_iterator(typename std::vector<EntryPtr>::const_iterator it) : it_(it) {}
    const T& operator*() const { return (*it_)->data; }
    const T* operator->() const { return &(*it_)->data; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++it_;
      return copy;
    }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    typename std::vector<EntryPtr>::const_iterator it_{};
  };
  // For a cleared list, begin() and end() are both value-initialised iterators, which compare
  // equal, so a loop runs zero times.
  const_iterator begin() const { return _list ? const_iterator(_list->cbegin()) : const_iterator(); }
  const_iterator end() const { return _list ? const_iterator(_list->cend()) : const_iterator(); }

 private:
  void checkIndex(int index) const {
    if (!_list || index < 0 || static_cast<size_t>(index) >= _list->size())
      throw engine::IndexOutOfRangeError("Index was out of range. Must be non-negative and less than the size of the collection.");
  }

  // The first pass sums the effective weights, the second writes shares and running totals:
  // weights 2, 3 and 5 give shares 0.2, 0.3, 0.5 and totals 0.2, 0.5, 1.
  void normalizeIfNeeded() {
    if (_isNormalized) return;
    double sum = 0;
    if (_list)
      for (const auto& e : *_list) sum += e->probability();
    _probabilityValueSum = sum;
    // The flag stays false here, so the next call sums again.
    if (!_list || sum == 0) return;  // the normalised values keep their previous contents
    double running = 0;
    for (const auto& e : *_list) {
      e->normalizedProbability = e->probability() / sum;
      running += e->probability() / sum;
      e->summedProbability = running;
    }
    _isNormalized = true;
  }

  // Without a value after default construction or clear(); add() creates it again.
  std::optional<std::vector<EntryPtr>> _list;
  bool _isNormalized = false;
  double _probabilityValueSum = 0;
};

}  // namespace Vt::Essentials::Math
