// The terminal key decoder over the input as the bytes a terminal sends:
// once as one burst followed by quiet, once with quiet after every byte.
#include "frontend/key_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The caller's timeouts until nothing waits; each one must use up a byte held.
void time_out(frontend::KeyDecoder& decoder, size_t held, std::vector<frontend::Key>& keys) {
  for (size_t timeouts = 0; decoder.pending(); ++timeouts) {
    if (timeouts > held) std::abort();
    decoder.timeout(keys);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<frontend::Key> keys;
  frontend::KeyDecoder burst;
  for (size_t i = 0; i < size; ++i) burst.feed(data[i], keys);
  time_out(burst, size, keys);

  frontend::KeyDecoder slow;
  for (size_t i = 0; i < size; ++i) {
    slow.feed(data[i], keys);
    time_out(slow, i + 1, keys);
  }
  return 0;
}
