// The deferred update queue's ordered list: additions are appended cheaply with recycled
// nodes and merged in one stable batch at the next removal from the front.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/exceptions.h"

namespace Vt::Essentials::Dependency {

// T needs `int compareTo(const T&) const`.
template <class T>
class SimplePriorityQueue {
 public:
  struct Node {
    T value{};
    Node* prev = nullptr;
    Node* next = nullptr;
    int list = 0;  // 0 free, 1 queue, 2 delayed
    const void* owner = nullptr;
  };

  SimplePriorityQueue() { nodeCache_.reserve(512); }
  ~SimplePriorityQueue() {
    clearList(list_);
    clearList(delayed_);
    for (Node* n : nodeCache_) delete n;
  }
  SimplePriorityQueue(const SimplePriorityQueue&) = delete;
  SimplePriorityQueue& operator=(const SimplePriorityQueue&) = delete;

  // Returns the handle (the node) of the queued item.
  void* add(const T& item) {
    Node* n;
    if (!nodeCache_.empty()) {
      n = nodeCache_.back();
      nodeCache_.pop_back();
    } else {
      n = new Node();
      n->owner = this;
    }
    n->value = item;
    append(delayed_, n);
    n->list = 2;
    return n;
  }
  // InvalidCastError when the handle is no queued node of this queue.
  void remove(void* handle) {
    Node* n = static_cast<Node*>(handle);
    if (!n || (n->list != 1 && n->list != 2) || !owns(n))
      throw engine::InvalidCastError("The handle is no item of this queue.");
    unlink(n->list == 1 ? list_ : delayed_, n);
    recycle(n);
  }
  bool isEmpty() const { return list_.first == nullptr && delayed_.first == nullptr; }
  // InvalidOperationError when empty.
  T dequeue() {
    mergeAdded();
    Node* n = list_.first;
    if (!n) throw engine::InvalidOperationError("The queue is empty.");
    T v = n->value;
    unlink(list_, n);
    recycle(n);
    return v;
  }
  std::size_t count() const { return list_.size + delayed_.size; }
  std::size_t cachedNodeCount() const { return nodeCache_.size(); }
  void clear() {
    while (Node* n = list_.first) {
      unlink(list_, n);
      recycle(n);
    }
    while (Node* n = delayed_.first) {
      unlink(delayed_, n);
      recycle(n);
    }
  }

 private:
  struct List {
    Node* first = nullptr;
    Node* last = nullptr;
    std::size_t size = 0;
  };

  bool owns(Node* n) const { return n->owner == this; }
  static void append(List& l, Node* n) {
    n->prev = l.last;
    n->next = nullptr;
    if (l.last)
      l.last->next = n;
    else
      l.first = n;
    l.last = n;
    ++l.size;
  }
  static void insertAfter(List& l, Node* a, Node* c) {
    if (!a) {
      c->prev = nullptr;
      c->next = l.first;
      if (l.first)
        l.first->prev = c;
      else
        l.last = c;
      l.first = c;
    } else {
      c->prev = a;
      c->next = a->next;
      if (a->next)
        a->next->prev = c;
      else
        l.last = c;
      a->next = c;
    }
    ++l.size;
  }
  static void unlink(List& l, Node* n) {
    if (n->prev)
      n->prev->next = n->next;
    else
      l.first = n->next;
    if (n->next)
      n->next->prev = n->prev;
    else
      l.last = n->prev;
    n->prev = n->next = nullptr;
    --l.size;
  }
  void recycle(Node* n) {
    n->value = T{};
    n->list = 0;
    nodeCache_.push_back(n);
  }
  void clearList(List& l) {
    while (Node* n = l.first) {
      unlink(l, n);
      delete n;
    }
  }
  void mergeAdded() {
    if (!delayed_.first) return;
    while (Node* n = delayed_.first) {
      unlink(delayed_, n);
      sortList_.push_back(n);
    }
    // Descending and stable: of equal items the one added last is inserted first, so it
    // comes out first.
    // (An insertion sort: batches are small and it needs no scratch memory.)
    for (std::size_t i = 1; i < sortList_.size(); ++i) {
      Node* x = sortList_[i];
      std::size_t j = i;
      while (j > 0 && sortList_[j - 1]->value.compareTo(x->value) < 0) {
        sortList_[j] = sortList_[j - 1];
        --j;
      }
      sortList_[j] = x;
    }
    Node* a = list_.last;
    for (Node* c : sortList_) {
      while (a && a->value.compareTo(c->value) > 0) a = a->prev;
      insertAfter(list_, a, c);
      c->list = 1;
    }
    sortList_.clear();
  }

  List list_;
  List delayed_;
  std::vector<Node*> nodeCache_;
  std::vector<Node*> sortList_;
};

}  // namespace Vt::Essentials::Dependency
