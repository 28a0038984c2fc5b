// cloud_bench's part (a): the save service under 32 concurrent clients on SQLite and on
// PostgreSQL, as ratios to the same HTTP server answering fixed replies.
#pragma once

namespace velmora::bench {

void MeasureSaveService();

}  // namespace velmora::bench
