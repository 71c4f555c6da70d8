# Writes the bytes of IN as a C++ initialiser list to OUT (comma-separated 0x.. values),
# for #include inside an array definition.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}.tmp" "${bytes}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
