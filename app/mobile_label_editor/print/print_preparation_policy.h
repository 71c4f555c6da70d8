#pragma once

// Where the print preview's preparation of the print data stands.
enum class PrintPreparationStatus { idle, preparing, ready, failed, disposed };
