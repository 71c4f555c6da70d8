/* A stand-in library of another zint release: the loader must refuse it. */
int ZBarcode_Version(void) { return 21500; }
void *ZBarcode_Create(void) { return 0; }
