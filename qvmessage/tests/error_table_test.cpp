// The error table: every code's message, the GBK bytes, and the lookup rule.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>

#include "qvmessage/error_table.h"
#include "qvmessage/qv_message.h"

namespace {

struct CodeText {
  int32_t code;
  const char *utf8;
};

// Every row, in table order, as a reader of the table sees the texts.
constexpr CodeText kRows[] = {
    {1000, "无错误"},
    {1001, "输入了错误的参数"},
    {1002, "打开文件失败"},
    {1003, "分配内存失败"},
    {1004, "再次分配内存时失败"},
    {1005, "数组空间太小，不足以读取全部数据"},
    {1006, "调用CreateEvent失败，请调用ZNT_GetLastError()查看具体原因"},
    {1007, "调用CreateDIBSection失败，请调用ZNT_GetLastError()查看具体原因"},
    {1008, "打印机处于报错状态，请清除打印机的错误状态后再调用函数打印"},
    {1009, "关联线程局部变量失败，请调用ZNT_GetLastError()查看具体原因"},
    {1010, "获取线程局部变量失败，请调用ZNT_GetLastError()查看具体原因"},
    {2000, "Get Locale Language Failed"},
    {2001, "打开日志文件失败"},
    {3000, "不支持用该端口读取这个数据"},
    {3001, "已经打开端口，请勿打开多个端口"},
    {3002, "没有打开端口，请先打开一个端口"},
    {3003, "打开USB端口文件失败,请检查USB是否正常连接"},
    {3004, "未发现ZANTOR打印机"},
    {3005, "调用WriteFile,写入数据失败,请重试"},
    {3006, "打开串口文件失败"},
    {3007, "SetupComm调用失败,请调用ZNT_GetLastError()查看具体原因"},
    {3008, "ClearCommError调用失败,请调用ZNT_GetLastError()查看具体原因"},
    {3009, "PurgeComm调用失败,请调用ZNT_GetLastError()查看具体原因"},
    {3010, "获取串口信息失败,请调用ZNT_GetLastError()查看具体原因"},
    {3011, "设置串口信息失败,请调用ZNT_GetLastError()查看具体原因"},
    {3012, "获取串口超时时间失败,请调用ZNT_GetLastError()查看具体原因"},
    {3013, "设置串口超时时间失败,请调用ZNT_GetLastError()查看具体原因"},
    {3014, "打开并口失败，请调用ZNT_GetLastError()查看具体原因"},
    {3015, "打开文本文件失败，请调用ZNT_GetLastError()查看具体原因"},
    {3016, "打开打印机驱动失败,"},
    {3017, "打印机脱机"},
    {3018, "StartDocPrinter调用失败，请调用ZNT_GetLastError()查看具体原因"},
    {3019, "调用WritePrinter写入数据失败，请调用ZNT_GetLastError()查看具体原因"},
    {3020, "EndDocPrinter写入数据失败，请调用ZNT_GetLastError()查看具体原因"},
    {3021, "读取文件失败,请调用ZNT_GetLastError()查看具体原因"},
    {3022, "读取数据超时"},
    {3023, "读取数据为空"},
    {3024, "调用WSAStartup失败，请调用ZNT_WSAGetLastError()查看具体原因"},
    {3025, "在Ws2_32.lib不支持该WSA版本"},
    {3026, "调用WSASocket失败，请调用ZNT_WSAGetLastError()查看具体原因"},
    {3027, "IP地址解析失败，请检查地址是否输入正确"},
    {3028, "连接网络失败，请检查IP是否能ping通或调用ZNT_WSAGetLastError()查看原因"},
    {3029, "搜索可用网络发送端口超时，请检查网络连接"},
    {3030, "调用select发生异常，请调用ZNT_WSAGetLastError()查看具体原因"},
    {3031, "网络不稳定，发送数据失败，请重试"},
    {3032, "接收数据超时，未有数据返回"},
    {3033, "调用recv读取数据失败，请调用ZNT_WSAGetLastError()查看具体原因"},
    {3034, "buff没有数据,请调用其它打印函数写入数据"},
    {3035, "buff没有打开传输端口,请关闭Buff端口后,重新打开"},
    {4000, "获取打印机返回的信息不完整，请重试"},
    {4001, "获取打印机错误状态失败，请重试"},
    {4002, "获取打印机分辨率失败，请重试"},
    {5000, "调用CreatDC失败，请调用ZNT_GetLastError()查看具体原因"},
    {5001, "创建的字体的pcx数据不正确"},
    {6000, "不支持该种图片格式"},
    {6001, "打开图片失败，请检查图片路径"},
    {6002, "图片太大,本地图片最大为1MB"},
    {6003, "加载图片失败，请检查图片数据"},
    {6004, "调用InternetOpen()初始化失败，请调用ZNT_GetLastError()查看具体原因"},
    {6005, "连接url失败"},
    {6006, "读取url图片内容为空"},
    {7000, "字符串转换成QR码数据失败，请检查字符串数据格式"},
    {7001, "条码打印超出标签范围"},
    {8000, "读到的RFID标签数据的校验码不对"},
    {8001, "读RFID标签数据失败，请检查标签或重试"},
    {8002, "读取RFID的不是RFID数据，请重试"},
    {9000, "读到的HF标签数据的校验码不对"},
    {9001, "读HF标签数据失败，请检查标签或重试"},
    {9002, "读取HF标签数据不完整，请重试"},
};

// GBK bytes of some rows as an independent encoder (not glibc's) writes them.
constexpr std::pair<int32_t, const char *> kGbkHex[] = {
    {1000, "cedeb4edcef3"},
    {1005, "cafdd7e9bfd5bce4ccabd0a1a3acb2bbd7e3d2d4b6c1c8a1c8abb2bfcafdbedd"},
    {2000, "476574204c6f63616c65204c616e6775616765204661696c6564"},
    {3001, "d2d1beadb4f2bfaab6cbbfdaa3acc7ebcef0b4f2bfaab6e0b8f6b6cbbfda"},
    {9002, "b6c1c8a14846b1eac7a9cafdbeddb2bbcdead5fba3acc7ebd6d8cad4"},
};

std::string gbkToUtf8(const std::string &gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(gbk.size() * 3 + 4, '\0');
  char *in = const_cast<char *>(gbk.data());
  size_t inLeft = gbk.size();
  char *outPtr = out.data();
  size_t outLeft = out.size();
  const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(result, static_cast<size_t>(-1)) << "not valid GBK";
  out.resize(out.size() - outLeft);
  return out;
}

std::string messageOf(int32_t code, int32_t *result = nullptr) {
  char text[128] = {};
  const int32_t r = QV_GetErrorInfo(code, text);
  if (result)
    *result = r;
  return std::string(text);
}

std::string hex(const std::string &bytes) {
  static const char *digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

TEST(ErrorTable, EveryCodeGivesItsMessage) {
  ASSERT_EQ(std::size(kRows), 69u);
  for (const auto &row : kRows) {
    int32_t result = -2;
    const std::string gbk = messageOf(row.code, &result);
    EXPECT_EQ(result, 0) << row.code;
    EXPECT_EQ(gbkToUtf8(gbk), row.utf8) << row.code;
    EXPECT_LE(gbk.size(), 127u) << row.code;
  }
}

TEST(ErrorTable, MessagesAreStoredAsGbkBytes) {
  for (const auto &[code, bytes] : kGbkHex)
    EXPECT_EQ(hex(messageOf(code)), bytes) << code;
}

TEST(ErrorTable, RowsAreCodeThenNulPaddedMessage) {
  const auto &table = qvmessage::errorTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].code, kRows[i].code);
    const std::size_t length = std::strlen(table[i].message);
    for (std::size_t j = length; j < sizeof table[i].message; ++j)
      ASSERT_EQ(table[i].message[j], 0);
  }
  // Code first, 4 bytes little-endian, then the 128-byte message.
  const auto *raw = reinterpret_cast<const unsigned char *>(&table[14]);
  EXPECT_EQ(raw[0] | raw[1] << 8 | raw[2] << 16 | raw[3] << 24, 3001);
  EXPECT_EQ(sizeof(table[0]), 132u);
}

TEST(ErrorTable, LookupAddressesRowsByGroupAndIndex) {
  const struct {
    int32_t code;
    int row;
  } cases[] = {
      {1000, 0},  {1010, 10}, {1011, 11}, {2000, 11}, {2001, 12}, {3000, 13}, {3001, 14}, {3035, 48},
      {4000, 49}, {9002, 68}, {0, 0},     {68, 68},   {2002, 13}, {3036, 49}, {-1000, 0}, {-2000, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(qvmessage::errorRowIndex(c.code), c.row) << c.code;
    EXPECT_EQ(messageOf(c.code), messageOf(kRows[c.row].code)) << c.code;
  }
  EXPECT_EQ(gbkToUtf8(messageOf(1011)), "Get Locale Language Failed");
  EXPECT_EQ(gbkToUtf8(messageOf(0)), "无错误");
}

TEST(ErrorTable, CodesWithoutARowGiveMinusOneAndLeaveTheTextAlone) {
  for (int32_t code : {9003, 10000, 69, -1, -999, -1001, 9999, 12000, INT_MAX, INT_MIN}) {
    char text[128];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(QV_GetErrorInfo(code, text), -1) << code;
    EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x')) << code;
  }
  EXPECT_EQ(QV_GetErrorInfo(1000, nullptr), -1);
}

TEST(ErrorTable, CopiedMessageCarriesNoTerminator) {
  char text[128];
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(QV_GetErrorInfo(1000, text), 0);
  // "无错误" is 6 GBK bytes; the old text goes on after them.
  EXPECT_EQ(hex(std::string(text, 6)), "cedeb4edcef3");
  EXPECT_EQ(text[6], 'x');
  EXPECT_EQ(text[127], 'x');
}

}  // namespace
