#pragma once
// A value with checked borrows: many readers or one writer at a time. Page code is single
// threaded, but element callbacks re-enter it synchronously (setting inner HTML or an
// attribute runs them), so a borrow held across such a call would be a bug; this makes
// such a bug loud instead of silently corrupting component state.

#include <utility>

namespace tarnwick::ui {

[[noreturn]] void report_borrow_conflict();

template <class T>
class BorrowCell {
 public:
  explicit BorrowCell(T value) : value_(std::move(value)) {}

  class Read {
   public:
    explicit Read(const BorrowCell& cell) : cell_(cell) {
      if (cell_.writing_) report_borrow_conflict();
      ++cell_.readers_;
    }
    ~Read() { --cell_.readers_; }
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;
    const T& operator*() const { return cell_.value_; }
    const T* operator->() const { return &cell_.value_; }

   private:
    const BorrowCell& cell_;
  };

  class Write {
   public:
    explicit Write(BorrowCell& cell) : cell_(cell) {
      if (cell_.writing_ || cell_.readers_ > 0) report_borrow_conflict();
      cell_.writing_ = true;
    }
    ~Write() { cell_.writing_ = false; }
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;
    T& operator*() const { return cell_.value_; }
    T* operator->() const { return &cell_.value_; }

   private:
    BorrowCell& cell_;
  };

  Read read() const { return Read(*this); }
  Write write() { return Write(*this); }

 private:
  T value_;
  mutable int readers_ = 0;
  bool writing_ = false;
};

}  // namespace tarnwick::ui
