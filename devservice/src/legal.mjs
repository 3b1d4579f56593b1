// The two legal pages that the login window links to.
const page = (title, paragraphs) => `<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>${title}</title>
<style>body{font-family:sans-serif;max-width:760px;margin:40px auto;padding:0 20px;line-height:1.7;color:#313131}h1{font-size:24px}</style>
</head>
<body>
<h1>${title}</h1>
${paragraphs.map((p) => `<p>${p}</p>`).join('\n')}
<p>Kestrova助手 · 演示服务</p>
</body>
</html>
`;

export const LEGAL_PAGES = new Map([
  [
    '/legal/privacy.html',
    page('隐私政策', [
      '本隐私政策说明Kestrova助手如何收集、使用和保护您的个人信息。',
      '我们仅收集为提供前台服务所必需的信息，例如登录所用的手机号码。',
      '您的登录凭证仅以受保护的形式保存在本机，不会提供给第三方。',
      '如有疑问，请联系酒店管理方。',
    ]),
  ],
  [
    '/legal/agreement.html',
    page('用户服务协议', [
      '欢迎使用Kestrova助手。使用本软件即表示您同意本协议的全部条款。',
      '本软件供酒店前台工作人员处理客房事件、投诉、退房提醒、公告与入住登记。',
      '请妥善保管您的账号与验证码，因个人保管不善造成的损失由您自行承担。',
    ]),
  ],
]);
