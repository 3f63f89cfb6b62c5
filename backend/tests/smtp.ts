// A mail sink for tests: just enough SMTP on 127.0.0.1 for the backend to hand it mails, which
// it keeps as the recipients of each.
import { createServer, type AddressInfo, type Server } from "node:net";

export interface MailSink {
  port: number;
  /** The recipients of each mail received, in order. */
  mails: string[][];
  close(): Promise<void>;
}

export function startMailSink(): Promise<MailSink> {
  const mails: string[][] = [];
  const server: Server = createServer((socket) => {
    let buffer = "";
    let inData = false;
    let recipients: string[] = [];
    const reply = (line: string) => socket.write(line + "\r\n");
    reply("220 sink ESMTP");
    socket.on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      for (;;) {
        const end = buffer.indexOf("\r\n");
        if (end < 0) return;
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        if (inData) {
          if (line === ".") {
            inData = false;
            mails.push(recipients);
            recipients = [];
            reply("250 kept");
          }
          continue;
        }
        const verb = line.slice(0, 4).toUpperCase();
        if (verb === "EHLO" || verb === "HELO") reply("250 sink");
        else if (verb === "RCPT") {
          recipients.push(/<([^>]*)>/.exec(line)?.[1] ?? "");
          reply("250 ok");
        } else if (verb === "DATA") {
          inData = true;
          reply("354 go on");
        } else if (verb === "QUIT") {
          reply("221 bye");
          socket.end();
        } else reply("250 ok");
      }
    });
    socket.on("error", () => {});
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        port: (server.address() as AddressInfo).port,
        mails,
        close: () => new Promise((done) => server.close(() => done())),
      });
    });
  });
}
