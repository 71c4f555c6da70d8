#include "cloud/zantor_http_client.h"

std::function<QString()> ZantorHttpClient::languageCodeProvider;
