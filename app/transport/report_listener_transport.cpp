#include "transport/report_listener.h"

// Until the Ethernet and status sessions bind here, every transport call is missing
// and the supervision treats it as "not there" (no session, nothing torn down).
ReportListenerTransport defaultReportListenerTransport() { return {}; }
