/*
 * Wraps a string in a GIO input stream that can be read by ordinary or by non-blocking reads. Both
 * end in read_answer(), which copies from one advancing position and hands back the pages behind
 * it in steps of at least 1 MiB. Reading therefore only goes forward, and there is no seeking. The
 * stream owns the text until it is finalized.
 */
#include "host/shell/answer_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/memory/hand_back_pages.h"

namespace tarnwick::shell {
namespace {

// How much is read between two hand-backs of the pages behind the reading.
constexpr std::size_t hand_back_step_bytes = std::size_t{1} << 20;

// The parent must come first, since GObject casts between the two types by address. GObject
// allocates the instance without running C++ constructors, which is why the string is held by
// pointer.
struct AnswerStream {
  GInputStream parent;
  std::string* text;
  std::size_t read;         // bytes already handed to the reader
  std::size_t handed_back;  // bytes whose pages are already given back
};

struct AnswerStreamClass {
  GInputStreamClass parent_class;
};

// Declared ahead because the type macro below refers to it.
void answer_stream_pollable_init(GPollableInputStreamInterface* interface);

G_DEFINE_TYPE_WITH_CODE(AnswerStream, answer_stream, G_TYPE_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, answer_stream_pollable_init))

AnswerStream* as_answer(gpointer object) { return G_TYPE_CHECK_INSTANCE_CAST(object, answer_stream_get_type(), AnswerStream); }

gssize read_answer(AnswerStream* stream, void* buffer, gsize count) {
  const std::string& text = *stream->text;
  // At the end of the text this is 0, which GIO takes as end of stream.
  const std::size_t taken = std::min<std::size_t>(count, text.size() - stream->read);
  std::memcpy(buffer, text.data() + stream->read, taken);
  stream->read += taken;
  // Two reads of 700 KiB hand back nothing after the first and 1400 KiB after the second. A last
  // stretch below the step stays until finalize().
  if (stream->read - stream->handed_back >= hand_back_step_bytes) {
    memory::hand_back_pages(text.data() + stream->handed_back, text.data() + stream->read);
    stream->handed_back = stream->read;
  }
  return static_cast<gssize>(taken);
}

gssize read_fn(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError**) {
  return read_answer(as_answer(stream), buffer, count);
}

// True at the end as well, since a read there returns 0 without waiting.
gboolean is_readable(GPollableInputStream*) { return TRUE; }

gssize read_nonblocking(GPollableInputStream* stream, void* buffer, gsize count, GError**) {
  return read_answer(as_answer(stream), buffer, count);
}

// The text is all there: a source that is ready at once.
GSource* create_source(GPollableInputStream* stream, GCancellable* cancellable) {
  GSource* ready = g_timeout_source_new(0);
  GSource* source = g_pollable_source_new_full(stream, ready, cancellable);
  // The pollable source holds its own reference to its child, so the one from creation is dropped
  // here.
  g_source_unref(ready);
  return source;
}

void answer_stream_pollable_init(GPollableInputStreamInterface* interface) {
  interface->is_readable = is_readable;
  interface->read_nonblocking = read_nonblocking;
  interface->create_source = create_source;
}

void finalize(GObject* object) {
  delete as_answer(object)->text;
  // Chaining up lets the parent classes release their own state.
  G_OBJECT_CLASS(answer_stream_parent_class)->finalize(object);
}

void answer_stream_class_init(AnswerStreamClass* type) {
  G_OBJECT_CLASS(type)->finalize = finalize;
  G_INPUT_STREAM_CLASS(type)->read_fn = read_fn;
}

void answer_stream_init(AnswerStream* stream) {
  stream->text = nullptr;
  stream->read = 0;
  stream->handed_back = 0;
}

}  // namespace

GObjectPtr<GInputStream> answer_stream(std::string text) {
  auto* stream = as_answer(g_object_new(answer_stream_get_type(), nullptr));
  // Must be set before the stream is handed out, because read_answer() dereferences it unchecked.
  stream->text = new std::string(std::move(text));
  return adopt(G_INPUT_STREAM(stream));
}

}  // namespace tarnwick::shell
