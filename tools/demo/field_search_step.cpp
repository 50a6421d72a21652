// The demo CD's field-search files.
#include "tools/demo/field_search_step.h"

#include "tools/mkdb/field_search_writer.h"

namespace demo {

// The key count comes back from the field-search writer and goes into the summary; on failure
// *error holds the writer's message.
bool WriteFieldSearchStep(DemoCd& cd, std::string* summary, std::string* error)
{
    std::size_t keys = 0;
    if (!mkdb::WriteFieldSearch(cd.Ham0(), error, &keys)) return false;
    *summary = std::to_string(keys) + " keys";
    return true;
}

}  // namespace demo
